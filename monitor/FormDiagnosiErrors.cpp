// The diagnosis window's first page: the error list refreshed from the ECU's error bytes, the
// injector positions this engine has with their signal and exclusion states, the running times,
// clearing the errors and the switches of the ECU's diagnosis.
#include "FormDiagnosi.h"

#include "ButtonImage.h"
#include "MessageBox.h"
#include "PanelImage.h"
#include "StreamDati.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int CylindersVariable = 52;
constexpr int GasRunningVariable = 59;
constexpr int PetrolRunningVariable = 60;
constexpr int AddedMinutesVariable = 86;
constexpr unsigned GasAddedMinutes = 0;
constexpr unsigned PetrolAddedMinutes = 2;
constexpr int UnknownErrorText = 960;
constexpr int RefusedChangeText = 961;
constexpr int LinkLostText = 29;
constexpr int InjectorErrorEntry = 0;
constexpr int PetrolSignalEntry = 1;

} // namespace

// Bank 1 shows A, B, C, D and I as "A" to "E"; bank 2 shows E, F, G, H and L.
const std::array<TFormDiagnosi::TPosition, TFormDiagnosi::Positions> TFormDiagnosi::PositionTable = {{
    {'A', 0x001, 1, 'A', 3, 0},
    {'B', 0x002, 1, 'B', 3, 0},
    {'C', 0x004, 1, 'C', 3, 0},
    {'D', 0x008, 1, 'D', 8, 4},
    {'E', 0x010, 2, 'A', 5, 0},
    {'F', 0x020, 2, 'B', 5, 0},
    {'G', 0x040, 2, 'C', 6, 0},
    {'H', 0x080, 2, 'D', 8, 0},
    {'I', 0x100, 1, 'E', 10, 0},
    {'L', 0x200, 2, 'E', 10, 0},
}};

bool TFormDiagnosi::PositionVisible(int position, int cylinders)
{
    if (position < 0 || position >= Positions)
        return false;
    const TPosition& p = PositionTable[static_cast<size_t>(position)];
    return cylinders >= p.MinCylinders || cylinders == p.AlsoAt;
}

int TFormDiagnosi::InjectorNumberBits(int w, int cylinders)
{
    switch (cylinders) {
    case 3:
    case 4:
    case 8:
        return w & 0xFF;
    case 5:
    case 6:
        return (w & 0x7) | ((w & 0x70) >> 1);
    case 10:
        return (w & 0xF) | ((w & 0x100) >> 4) | ((w & 0xF0) << 1) | (w & 0x200);
    default:
        return 0;
    }
}

int TFormDiagnosi::InjectorNumberBits(int word)
{
    return InjectorNumberBits(word, static_cast<int>(StreamDati->GetVariable(CylindersVariable)));
}

QString TFormDiagnosi::InjectorNumbers(int bits)
{
    QStringList numbers;
    for (int j = 0; j < Positions; ++j)
        if (bits & (1 << j))
            numbers << QString::number(j + 1);
    return numbers.join(QStringLiteral(", "));
}

QString TFormDiagnosi::RunningTimeText(unsigned minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The positions this engine has: the exclusion letters decide, the injector pictures and signal
// letters follow them, and the neutral signal pictures follow the signal letters.
void TFormDiagnosi::ShowPositions()
{
    const int cylinders = static_cast<int>(StreamDati->GetVariable(CylindersVariable));
    for (int x = 0; x < Positions; ++x) {
        const bool visible = PositionVisible(x, cylinders);
        const TExclusionPosition& e = ExclusionPositions[static_cast<size_t>(x)];
        const TSignalPosition& s = SignalPositions[static_cast<size_t>(x)];
        e.Label->setVisible(visible);
        e.Image->setVisible(visible);
        s.LabelInj->setVisible(visible);
        s.ImageWhite->setVisible(visible);
    }
}

QTreeWidgetItem* TFormDiagnosi::ErrorItem(int entry) const
{
    for (int row = 0; row < ListDiagnosi->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = ListDiagnosi->topLevelItem(row);
        if (item->data(0, Qt::UserRole).toInt() == entry)
            return item;
    }
    return nullptr;
}

// A bit without a text of its own shows as an unknown error with its number.
QString TFormDiagnosi::ErrorCaption(int entry) const
{
    if (entry >= 0 && entry < ErrorTexts.size())
        return ErrorTexts[entry];
    return Text(UnknownErrorText) + QLatin1Char(' ') + QString::number(entry);
}

// ---- Refresh

// The error bytes come in one read; when it fails the list stays as it is, and the next good read
// examines every byte again. Then the injector states and the running times.
void TFormDiagnosi::RefreshDiagnosis()
{
    if (const auto bytes = Session.ReadErrorBytes()) {
        for (int i = 0; i < ErrorByteCount; ++i) {
            PreviousErrorBytes[static_cast<size_t>(i)] = ErrorBytes[static_cast<size_t>(i)];
            ErrorBytes[static_cast<size_t>(i)] = (*bytes)[static_cast<size_t>(i)];
        }
        for (int i = 0; i < ErrorByteCount; ++i)
            if (ForceRefresh || ErrorBytes[static_cast<size_t>(i)] != PreviousErrorBytes[static_cast<size_t>(i)])
                ExamineErrorByte(i);
        ForceRefresh = false;
    }
    if (Session.IsConnected())
        ShowInjectorStates();
    else
        HideInjectorStates();
    ShowLinkState();
    ShowRunningTimes();
}

// Each bit of the byte adds its entry at the top of the list or removes it; the two injector
// errors carry the injector numbers the ECU names.
void TFormDiagnosi::ExamineErrorByte(int i)
{
    const int byte = ErrorBytes[static_cast<size_t>(i)];
    for (int b = 0; b < 8; ++b) {
        const int entry = i * 8 + b;
        const bool set = byte & (1 << b);
        QTreeWidgetItem* item = ErrorItem(entry);
        if (item && !set) {
            delete item;
            continue;
        }
        if (!set)
            continue;
        if (!item) {
            item = new QTreeWidgetItem(QStringList{ErrorCaption(entry)});
            item->setData(0, Qt::UserRole, entry);
            ListDiagnosi->insertTopLevelItem(0, item);
        }
        if (entry != InjectorErrorEntry && entry != PetrolSignalEntry)
            continue;
        const auto word =
            entry == InjectorErrorEntry ? Session.ReadInjectorErrorWord() : Session.ReadPetrolSignalWord();
        QString caption = ErrorCaption(entry);
        if (word)
            caption += QStringLiteral(" (") + InjectorNumbers(InjectorNumberBits(*word)) + QLatin1Char(')');
        item->setText(0, caption);
    }
}

// The exclusion switches of the shown injectors by the exclusion word, and the petrol-signal
// pictures of the shown letters by the petrol-signal word; all hidden while a word is unknown.
void TFormDiagnosi::ShowInjectorStates()
{
    const TDiagnosisSession::TWordRead exclusion = Session.ReadExclusionWord();
    if (exclusion.State != TDiagnosisSession::TWordState::Read) {
        HideInjectorStates();
        return;
    }
    const auto signal = Session.ReadPetrolSignalWord();
    for (int x = 0; x < Positions; ++x) {
        const int bit = PositionTable[static_cast<size_t>(x)].Bit;
        const TExclusionPosition& e = ExclusionPositions[static_cast<size_t>(x)];
        const bool injector = !e.Image->isHidden();
        e.ImageOff->setVisible(injector && (exclusion.Word & bit));
        e.ImageOn->setVisible(injector && !(exclusion.Word & bit));
        const TSignalPosition& s = SignalPositions[static_cast<size_t>(x)];
        const bool letter = !e.Label->isHidden();
        s.ImageOk->setVisible(signal && letter && !(*signal & bit));
        s.ImageKo->setVisible(signal && letter && (*signal & bit));
    }
}

void TFormDiagnosi::HideInjectorStates()
{
    for (int x = 0; x < Positions; ++x) {
        const TExclusionPosition& e = ExclusionPositions[static_cast<size_t>(x)];
        const TSignalPosition& s = SignalPositions[static_cast<size_t>(x)];
        for (QWidget* picture : std::initializer_list<QWidget*>{e.ImageOn, e.ImageOff, s.ImageOk, s.ImageKo})
            picture->hide();
    }
}

void TFormDiagnosi::ShowLinkState()
{
    LabelLinkLost->setText(Text(LinkLostText).trimmed());
    LabelLinkLost->setVisible(!Session.IsConnected());
}

// Minutes counted by the ECU plus the minutes kept apart for each fuel.
void TFormDiagnosi::ShowRunningTimes()
{
    const auto minutes = [](int variable, unsigned added) {
        const double counted = static_cast<uint32_t>(StreamDati->GetVariable(static_cast<unsigned>(variable)));
        return static_cast<unsigned>(counted + StreamDati->GetVariableIndexed(AddedMinutesVariable, added));
    };
    LabelTGas->setText(RunningTimeText(minutes(GasRunningVariable, GasAddedMinutes)));
    LabelTBenz->setText(RunningTimeText(minutes(PetrolRunningVariable, PetrolAddedMinutes)));
}

// ---- Error poll

// Every 3 s, unless a transfer or another talk with the ECU runs: one poll of the data module, then
// the refresh. An open session is not restarted; a link that is gone shows, and a component test it
// cut off is stopped as soon as the ECU answers again.
void TFormDiagnosi::TimerDatiTimer()
{
    if (StreamDati->EcuOperationUnderWay())
        return;
    TimerDati->stop();
    StreamDati->TimerIOTimer();
    TimerDati->start();
    if (Session.RunningTest() != TDiagnosisSession::NoTest && (TestCutOff || !Session.IsConnected()))
        StopTestAfterLinkLoss();
    RefreshDiagnosis();
}

// ---- Clearing

void TFormDiagnosi::ButtonAzzeraErroriClick()
{
    const bool cleared = Session.ClearErrorBytes();
    for (int i = 0; i < ErrorByteCount; ++i) {
        ErrorBytes[static_cast<size_t>(i)] = StreamDati->ErrorWords[i];
        PreviousErrorBytes[static_cast<size_t>(i)] = 255;
    }
    ListDiagnosi->clear();
    ForceRefresh = true;
    RefreshDiagnosis();
    const bool restarted = Session.RestartEcu();
    ShowLinkState();
    if (cleared && restarted)
        QApplication::beep();
}

// The running times cannot be cleared from this window.
void TFormDiagnosi::ButtonAzzeraTempiClick() {}

// ---- Diagnosis switches

void TFormDiagnosi::ReportRefusal()
{
    Message(RefusedChangeText, MB_ICONSTOP);
}

void TFormDiagnosi::CheckDiagnosiClick()
{
    const TDiagnosisSession::TSwitchResult result = Session.SetDiagnosisEnabled(CheckDiagnosi->isChecked());
    SetChecked(CheckDiagnosi, result.On);
    if (!result.Accepted)
        ReportRefusal();
}

void TFormDiagnosi::CheckDiagnosisClick()
{
    const TDiagnosisSession::TSwitchResult result = Session.SetDiagnosisAtStartUp(CheckDiagnosis->isChecked());
    SetChecked(CheckDiagnosis, result.On);
    if (!result.Accepted)
        ReportRefusal();
}
