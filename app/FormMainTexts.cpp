// The main window's texts: the language choice, the translation of every caption, the texts kept
// for the actions, the wireless manager's texts handed to the protocol library, and the status bar.
#include "FormMain.h"

#include "CaptionPanel.h"
#include "CodePage.h"
#include "FileDialog.h"
#include "FormColors.h"
#include "FormConfig.h"
#include "QtTranslations.h"
#include "StreamDati.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include <string>

namespace {

// Option flag that selects the CNG caption when set and the LPG caption otherwise.
constexpr int FuelOption = 1;
// The caption of the language menu. Text 1 of a language is its character set, so the menu's
// caption has a text of its own.
constexpr int LanguageMenuTextId = 900;

const QColor ConnectedColor(Qt::black);

// Texts kept for the actions of the connection, firmware update, file and window actions.
constexpr int StoredTextIds[] = {30, 31, 32, 44, 45, 46, 47, 48, 49, 50, 51, 57, 58, 60, 61,
                                 63, 65, 66, 68, 69, 373, 397};

// The wireless manager's message entries and their text ids, run by run.
struct TMessageRun
{
    // The protocol's message entry that takes the text FirstId.
    int FirstEntry;
    int FirstId;
    // The number of consecutive entries and ids in the run.
    int Count;
};
// For example, entry 25 lies in the run starting at 20, so it gets text 502. Entries 53 and 54
// take ids 534 and 533 in that crossed order. Together the runs cover entries 10 to 85 with no
// gap.
constexpr TMessageRun WirelessMessageRuns[] = {{10, 486, 10}, {20, 497, 9}, {29, 507, 9}, {38, 517, 12},
                                               {50, 530, 3},  {53, 534, 1}, {54, 533, 1}, {55, 535, 7},
                                               {62, 543, 6},  {68, 550, 8}, {76, 559, 10}};
constexpr int FirstWirelessEntry = 10;
constexpr int LastWirelessEntry = 85;

} // namespace

void TFormMain::MenuLinguaClick(QAction* item)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A negative index stored in the action's data becomes 0.
    const int index = std::max(0, item->data().toInt());
    StreamDati->GasRegistryData->SetIntegerValue(QStringLiteral("Language"), index);
    StreamDati->Translator->SetLanguage(index);
    const QList<QAction*> menuItems = MenuSelLingua->actions();
    const QList<QAction*> popupItems = FormPopupMenu->actions();
    // Both menus are checked only when the index exists in each of them, which keeps the two menus
    // in step.
    if (index < menuItems.size() && index < popupItems.size()) {
        popupItems[index]->setChecked(true);
        menuItems[index]->setChecked(true);
    }
    TranslateForm();
    QApplication::restoreOverrideCursor();
}

void TFormMain::TranslateForm()
{
    // Qt's own translations are chosen by the language's name.
    TQtTranslations::Apply(StreamDati->Translator->GetLanguageName(StreamDati->Translator->Language));
    TranslateControls();
    // The stored texts must be fetched before ShowEcuStatus and RefreshConfigStatus below, which
    // build their captions from them.
    FetchStoredTexts();
    StreamDati->LoadMessageTexts();
    HandWirelessTextsToProtocol();
    // The configuration window may not exist, so it is translated and updated only when present.
    if (FormConfig)
        FormConfig->TranslateForm();
    ShowEcuStatus(PanelEcu, IsEcuConnected());
    RefreshConfigStatus();
    if (FormConfig)
        ShowEcuStatus(FormConfig->PanelEcu, IsEcuConnected());
}

void TFormMain::TranslateControls()
{
    TTranslator* t = StreamDati->Translator;
    const std::pair<QLabel*, int> labels[] = {
        {LabelConfig, 3},     {LabelVisualizza, 4}, {LabelDiagnosi, 5}, {LabelTara, 6},
        {LabelCarica, 7},     {LabelSalva, 8},      {LabelIstruzioni, 10}, {LabelRiprogramma, 9}};
    for (const auto& [label, id] : labels)
        label->setText(t->GetString(id));
    MenuFile->setTitle(t->GetString(12));
    MenuCpu->setTitle(t->GetString(13));
    MenuSelLingua->setTitle(t->GetString(LanguageMenuTextId));
    MenuConfig->setTitle(t->GetString(594));
    MenuAbout->setText(t->GetString(14));
    MenuAiuto->setTitle(t->GetString(15));
    // The menu items of the file menu are their actions, those of the connection menu follow theirs.
    const std::pair<QAction*, int> actions[] = {{ActionApri, 18}, {ActionSalva, 19}, {ActionEsci, 20},
                                                {ActionConnetti, 21}, {ActionDisconnetti, 22}};
    for (const auto& [action, id] : actions)
        action->setText(t->GetString(id));
    LabelEsclusioneInjGas->setText(t->GetString(428));
    OpenDialog->Title = t->GetString(334);
    SaveDialog->Title = t->GetString(335);
    OpenDialogPdf->Title = t->GetString(455);
    const std::pair<QLabel*, int> gauges[] = {
        {LabelLambda, 168},  {LabelLambda2, 198},  {LabelGiri, 171},      {LabelInj, 172},
        {LabelCorrGas, 448}, {LabelTempRid, 178},  {LabelTempGas, 177},   {LabelPress, 251},
        {LabelPressColl, 352}, {LabelInjBenz, 175}, {LabCutoff, 179},     {LabelError, 475}};
    for (const auto& [label, id] : gauges)
        label->setText(t->GetString(id));
}

void TFormMain::FetchStoredTexts()
{
    TTranslator* t = StreamDati->Translator;
    TextConfig = t->GetString(25);
    TextFirmware = t->GetString(26);
    TextConfigFiles = t->GetString(27);
    TextEcuConnected = t->GetString(28);
    TextEcuNotConnected = t->GetString(29);
    TextCng = t->GetString(250);
    TextLpg = t->GetString(249);
    TextVersion = t->GetString(40);
    TextNotAvailable = t->GetString(112);
    // Each text is kept under its id, and StoredText reads it back.
    for (int id : StoredTextIds)
        StoredTexts[id] = t->GetString(id);
}

QString TFormMain::StoredText(int id) const
{
    const auto found = StoredTexts.find(id);
    // An id not in StoredTextIds returns an empty string.
    return found == StoredTexts.end() ? QString() : found->second;
}

int TFormMain::WirelessMessageTextId(int entry)
{
    for (const TMessageRun& run : WirelessMessageRuns)
        if (entry >= run.FirstEntry && entry < run.FirstEntry + run.Count)
            return run.FirstId + entry - run.FirstEntry;
    // Entries outside every run return -1.
    return -1;
}

void TFormMain::HandWirelessTextsToProtocol()
{
    ComSerGas* protocol = StreamDati->Protocol();
    if (!protocol)
        return;
    for (int entry = FirstWirelessEntry; entry <= LastWirelessEntry; ++entry) {
        // The wide string stays alive until the end of the iteration, so its pointer is valid for
        // the whole SetMessage call.
        const std::wstring text = StreamDati->Translator->GetString(WirelessMessageTextId(entry)).toStdWString();
        protocol->SetMessage(text.c_str(), entry);
    }
}

void TFormMain::ShowEcuStatus(TCaptionPanel* panel, bool connected) const
{
    panel->SetCaption(connected ? TextEcuConnected : TextEcuNotConnected);
    // The text is black when connected and AlertRed when not.
    panel->SetFontColor(connected ? ConnectedColor : AlertRed);
}

void TFormMain::ShowConfigStatus(TCaptionPanel* config, TCaptionPanel* firmware, QLabel* gplCng) const
{
    config->SetCaption(ConfigCaption());
    firmware->SetCaption(FirmwareCaption(IsEcuConnected()));
    gplCng->setText(FuelCaption());
}

QString TFormMain::FirmwareCaption(bool connected) const
{
    // When the ECU is not connected the firmware caption is empty.
    if (!connected)
        return {};
    // For example, TextFirmware "Firmware" with version 3 and 12 gives "Firmware: 3.12".
    return TextFirmware + QStringLiteral(": ") + QString::number(StreamDati->FirmwareMajor) + u'.' +
           QString::number(StreamDati->FirmwareMinor);
}

QString TFormMain::ConfigCaption() const
{
    // The configuration name is held as Windows-1252 bytes, and it is converted to text here.
    return TextConfig + QStringLiteral(": ") + FromWindows1252(StreamDati->GetConfigName());
}

QString TFormMain::FuelCaption() const
{
    return StreamDati->GetOptionFlag(FuelOption) ? TextCng : TextLpg;
}

void TFormMain::RefreshConfigStatus()
{
    // The main window and, when present, the configuration window show the same three captions.
    ShowConfigStatus(PanelConfig, PanelFirmware, LabelGplCng);
    if (FormConfig)
        ShowConfigStatus(FormConfig->PanelConfig, FormConfig->PanelFirmware, FormConfig->LabelGplCng);
}
