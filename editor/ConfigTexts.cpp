/*
 * Holds the configuration window's text tables as constant arrays and returns each one as a
 * read-only span. The tables are page and button pairs that share a caption, control captions with
 * an optional suffix, fixed lists of item ids, and the ids kept for the window's handlers. The
 * tables hold no text of their own, only control names and text ids. Callers walk them to caption
 * controls and fill lists.
 */
#include "ConfigTexts.h"

namespace {

// A page and its button share one text id, so both always show the same caption.
constexpr TConfigTexts::TPageText PageTexts[] = {
    {"TabCambio", "ButtonCambio", 83},       {"TabLambda", "ButtonLambda", 84},
    {"TabSensore", "ButtonSensori", 85},     {"TabKCoefficienti", "ButtonMappa", 88},
    {"TabCorrezioni", "ButtonCorrezioni", 89}, {"TabBenzina", "ButtonBenzina", 93},
    {"TabAutoTar", "ButtonModifica", 92},
};

// A text id may caption several controls. For example, LabelSegnaleGiri and CheckSegnaleGiri share
// one id, and each bank pair shares one id. LabelBank1 and LabelBank2 share 441 and differ only by
// the suffix appended after the text.
constexpr TCaptionText CaptionTexts[] = {
    // menus
    {"MenuCopiaValue", 101}, {"MenuIncollaValue", 102}, {"MenuUndoValue", 583}, {"MenuFile", 12},
    {"MenuCarica", 18}, {"MenuSalva", 19}, {"MenuEsci", 20}, {"MenuModifica", 16}, {"ButtonAccetta", 104},
    {"LabelError", 475},
    // list captions
    {"LabelCarburante", 124}, {"LabelTipoIniettore", 125}, {"LabelRiduttore", 367}, {"LabelFullGroup", 382},
    {"LabelRedMessage", 392}, {"LabelSegnaleGiri", 114}, {"CheckSegnaleGiri", 114}, {"LabelCilindri", 117},
    {"LabelAccensione", 126}, {"LabelCambio", 130}, {"LabelTipoLambda", 410}, {"LabelTipoSonda1", 412},
    {"LabelTipoSonda2", 413},
    // changeover, lambda, sensors, calibration, corrections and petrol pages
    {"LabelTitleNoteConfig", 404}, {"CheckTagliaExtraIniettate", 471}, {"CheckPartenzaGasCaldo", 467},
    {"CheckValvetronik", 468}, {"CheckStartAndStop", 600}, {"CheckMultiAir", 470}, {"LabelIstantaneo", 626},
    {"LabelTempRiduttore", 136}, {"LabelGiriCambio", 134}, {"LabelRitardoCambio", 135}, {"LabelCicchetto", 348},
    {"LabelRitardoAttivazioneIniettori", 584}, {"MenuAzzeraCentralina", 137}, {"MenuAzzeraMappa", 945}, {"LabelNumeroSonde", 411},
    {"LabelCorrBancata2", 375}, {"LabelArricchimento", 388}, {"CheckExtraInj", 389}, {"LabelEmulazione", 573},
    {"LabelLivelloAnteriore", 415}, {"LabelLivelloPosteriore", 416}, {"LabelLivEmulAlto", 157},
    {"LabelLivEmulBasso", 158}, {"LabelRitardoGiriEmulazione", 274}, {"LabelRientroDaCutoff", 572},
    {"LabelSmagrRientroCutoff", 275}, {"LabelNumeroIniettateSmagr", 276}, {"LabelGiriTempoCutoff", 596},
    {"LabelGiriCutoff", 597}, {"LabelTempoCutoff", 598}, {"RadioSoglieEmul", 574}, {"RadioRitardiEmul", 575},
    {"LabelSensorePressione", 369}, {"LabelTipoTempGas", 278}, {"LabelTipoTempMot", 607},
    {"LabelSensoreLivello", 146}, {"CheckElettrovalvole", 394}, {"CheckPosteriore", 426},
    {"CheckRitornoBenzina", 149}, {"LabelRitornoBenzina", 150}, {"LabelBassaPressione", 599},
    {"CheckRiscaldamentoIniettori", 602}, {"LabelPiccoRiscaldamento", 603}, {"LabelPeriodoRiscaldamento", 604},
    {"LabelLivelloAD", 368}, {"CheckModificaSequenza2", 417}, {"LabelSequenzaBenzina", 408},
    {"CheckIstantaneo", 429}, {"CheckAdattativita", 448}, {"LabelTipoObd", 460}, {"LabelTipoCorrettori", 461},
    {"RadioAdattaDiritti", 462}, {"LabelAdattaNota1", 464}, {"RadioAdattaInvertiti", 463},
    {"LabelAdattaNota2", 465}, {"CheckAzzeraErroriObd", 578}, {"CheckAzzeraBlackListObd", 579},
    {"LabelRiferimentiRid", 253}, {"LabelRiferimentiGas", 254},
    // live panel
    {"LabelLambda", 168}, {"LabelLambda2", 198}, {"LabelGiri", 171}, {"LabelInj", 172}, {"LabelCorrGas", 448},
    {"LabelTempRid", 178}, {"LabelTempGas", 177}, {"LabelPress", 251}, {"LabelPressColl", 352},
    {"LabelInjBenz", 175}, {"LabCutoff", 179},
    // petrol page
    {"LabelMinimoBenzina", 399}, {"RadioGas", 405}, {"RadioRientro", 406}, {"RadioBenzina", 407},
    {"LabelGiriMinimoPerBenzina", 401}, {"LabelAltiGiriBenzina", 400}, {"RadioGasAltiGiri", 405},
    {"RadioContributoAltiGiri", 436}, {"RadioBenzinaAltiGiri", 407}, {"LabelGiriPerBenzina", 402},
    {"LabelTempiBenzina", 403}, {"LabelTempoBenzina1", 437}, {"LabelRpmRangeStart", 576},
    {"LabelRpmRangeStop", 577}, {"CheckParzializza", 943}, {"LabelAvvisoStrategia", 940},
    {"LabelSmagrimento", 581}, {"CheckTempGasBassa", 586}, {"CheckSplitFuel", 590},
    {"LabelRifSplitFuel", 591}, {"LabelCoeffSplitFuel", 592}, {"LabelRpmForSplitFuel", 593},
    // K-map page banks
    {"LabelBank1", 441, " 1"}, {"LabelBank2", 441, " 2"}, {"LabelCorrBank1", 442}, {"LabelCorrBank2", 442},
    {"LabelCorrFast1", 444}, {"LabelCorrFast2", 444}, {"LabelCorrSlow1", 443}, {"LabelCorrSlow2", 443},
};

// In each item array, the position of an id is the index of its item once the list is rebuilt from
// empty.
constexpr int FuelItems[] = {249, 250};
constexpr int GroupModeItems[] = {383, 384};
constexpr int RpmSignalItems[] = {115, 116};
constexpr int ChangeoverItems[] = {131, 132, 133};
// ProbePositionItems serves both probe combos below. Its ids 415 and 416 also caption
// LabelLivelloAnteriore and LabelLivelloPosteriore, so those labels match the list items.
constexpr int ProbePositionItems[] = {414, 415, 416};

// Each Items span views one of the arrays above, which have static storage, so the span outlives
// any caller.
constexpr TListText ListTexts[] = {
    {"ComboCarburante", FuelItems},       {"ComboFullGroup", GroupModeItems}, {"ComboSegnaleGiri", RpmSignalItems},
    {"ComboCambio", ChangeoverItems},     {"ComboSonda1", ProbePositionItems}, {"ComboSonda2", ProbePositionItems},
};

// The list starts with the ids that TConfigTexts names, so code can refer to those by name. The
// remaining ids are kept by number only.
constexpr int StoredIds[] = {TConfigTexts::UnitVolt, TConfigTexts::UnitDegrees, TConfigTexts::UnitSeconds,
                             TConfigTexts::UnitBar, TConfigTexts::UnitRpm, TConfigTexts::UnitMs,
                             TConfigTexts::NotAvailable,
                             45, 51, 186, 290, 291, 292, 395, 449, 469, 582, 419, 420, 421, 418, 422, 423,
                             189, 190, 451, 608, 605, 606, 941, 942};

} // namespace

// Each accessor returns a span over a constant array, so callers may hold it for the whole run and
// never need to copy it.
std::span<const TConfigTexts::TPageText> TConfigTexts::Pages()
{
    return PageTexts;
}

std::span<const TCaptionText> TConfigTexts::Captions()
{
    return CaptionTexts;
}

std::span<const TListText> TConfigTexts::Lists()
{
    return ListTexts;
}

std::span<const int> TConfigTexts::StoredTextIds()
{
    return StoredIds;
}
