// The configuration window's lambda page: probe type and positions, emulation levels and the emission thresholds.
#include "FormConfig.h"

#include "DrawGrid.h"
#include "KeyComboBox.h"
#include "LambdaPageRules.h"
#include "ListEnter.h"
#include "NumericEdit.h"
#include "StreamDati.h"
#include "TabLambda.h"

#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int LambdaTypeVariable = 4;
constexpr unsigned CutoffRpm = 0;
constexpr unsigned CutoffTime = 1;
// The system's 3D light colour: the emulation levels wait in it for the new type's defaults.
const QColor PendingDefaults(227, 227, 227);

// The cut-off pair: element, limits and step of each entry.
struct TCutoffEntry
{
    unsigned Element;
    double MinValue;
    double MaxValue;
    double Precision;
};
constexpr TCutoffEntry CutoffRpmEntry = {CutoffRpm, 0, 4000, 1};
constexpr TCutoffEntry CutoffTimeEntry = {CutoffTime, 0, 6, 0.01};

void SetUpCutoffEntry(TNumericEdit* entry, const TCutoffEntry& e)
{
    entry->SetDataIndex(static_cast<int>(e.Element));
    entry->SetMaxValue(e.MaxValue);
    entry->SetMinValue(e.MinValue);
    entry->SetPrecision(e.Precision);
}

} // namespace

void TFormConfig::SetUpTabLambda()
{
    TTabLambda* l = TabLambda;
    l->OnShow = [this] { TabLambdaShow(); };
    connect(l->ComboTipoLambda, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboTipoLambdaKeyPress);
    for (TKeyComboBox* probe : {l->ComboSonda1, l->ComboSonda2})
        connect(probe, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboSonda1KeyPress);
    for (QRadioButton* choice : {l->RadioSoglieEmul, l->RadioRitardiEmul})
        connect(choice, &QRadioButton::toggled, this, &TFormConfig::RadioEmulClick);
    SetUpCutoffEntry(l->EditGiriCutoff, CutoffRpmEntry);
    SetUpCutoffEntry(l->EditTempoCutoff, CutoffTimeEntry);
    for (TNumericEdit* entry : {l->EditGiriCutoff, l->EditTempoCutoff})
        connect(entry, &TNumericEdit::OnKeyPress, this, &TFormConfig::EditGiriCutoffKeyPress);
}

// The bound entries of the page have their values from the window already (ShowPage).
void TFormConfig::TabLambdaShow()
{
    TTabLambda* l = TabLambda;
    LoadingControls = true;
    // A type code the table lacks is index -1: no item.
    l->ComboTipoLambda->setCurrentIndex(static_cast<int>(StreamDati->GetVariable(LambdaTypeVariable)));

    const TLambdaPageRules rules = TLambdaPageRules::Of({.EcuType = StreamDati->EcuType,
                                                         .ProbesSupported = StreamDati->LambdaProbesSupported != 0,
                                                         .OffsetEmulation = StreamDati->IsLambdaOffsetEmulation()});
    l->ComboSonda1->setVisible(rules.ProbeList1);
    l->LabelTipoSonda1->setVisible(rules.ProbeList1);
    l->ComboSonda2->setVisible(rules.ProbeList2);
    l->LabelTipoSonda2->setVisible(rules.ProbeList2);
    l->ComboSonda1->setCurrentIndex(StreamDati->GetLambdaProbePosition(1));
    l->ComboSonda2->setCurrentIndex(StreamDati->GetLambdaProbePosition(2));
    l->EditLivEmulAlto->setEnabled(rules.FrontLevels);
    l->EditLivEmulBasso->setEnabled(rules.FrontLevels);
    l->EditLivEmulStabilizzato->setEnabled(rules.RearLevels);
    l->EditLivEmulCutoff->setEnabled(rules.RearLevels);

    l->EditGiriCutoff->SetIntValue(static_cast<int>(StreamDati->GetCutoffValue(CutoffRpm)));
    l->EditTempoCutoff->SetValue(StreamDati->GetCutoffValue(CutoffTime));
    LoadingControls = false;
    ComputeEmissionBounds();
    l->DrawGridEmissioni->update();
}

// Enter with the list closed commits the type. The ECU restarts with it; the first tick after
// that writes the type's defaults and shows the emulation levels again (ServeLambdaDefaults).
void TFormConfig::ComboTipoLambdaKeyPress(QObject* sender, QChar& key)
{
    auto* combo = static_cast<TKeyComboBox*>(sender);
    // Without an item (a type the table lacks) there is no type to commit.
    if (!ListEnter(sender, key) || combo->currentIndex() < 0)
        return;
    StreamDati->SetVariable(LambdaTypeVariable, combo->currentIndex());
    LambdaDefaultsPending = true;
    for (TNumericEdit* entry : {TabLambda->EditLivEmulAlto, TabLambda->EditLivEmulBasso}) {
        QPalette palette = entry->palette();
        palette.setColor(QPalette::Base, PendingDefaults);
        entry->setPalette(palette);
    }
    StreamDati->ResetLambdaReferences();
    TabLambda->DrawGridEmissioni->update();
    StreamDati->ApplySettingsAndRestart();
}

// Every Enter commits the probe's position, the list open or not, and restarts the ECU with it.
void TFormConfig::ComboSonda1KeyPress(QObject* sender, QChar& key)
{
    auto* combo = qobject_cast<TKeyComboBox*>(sender);
    if (!combo || !IsEnter(key) || combo->currentIndex() < 0)
        return;
    const int probe = combo == TabLambda->ComboSonda2 ? 2 : 1;
    StreamDati->SetLambdaProbePosition(probe, combo->currentIndex());
    combo->setCurrentIndex(StreamDati->GetLambdaProbePosition(probe));
    UpdateSecondBankControls();
    StreamDati->ApplySettingsAndRestart();
}

// The choice is never shown and the grid always shows the thresholds: a repaint is all it takes.
void TFormConfig::RadioEmulClick(bool checked)
{
    if (checked)
        TabLambda->DrawGridEmissioni->update();
}

void TFormConfig::EditGiriCutoffKeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry || !IsEnter(key) || entry->DataIndex() < 0)
        return;
    const auto element = static_cast<unsigned>(entry->DataIndex());
    StreamDati->SetCutoffValue(element, entry->Value());
    entry->SetValue(StreamDati->GetCutoffValue(element));
}
