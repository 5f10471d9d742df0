// The main window on line: the background ECU search, the connection sequence and its failure
// endings, disconnecting, and the ECU status messages.
#include "FormMain.h"

#include "CaptionPanel.h"
#include "DeviceChange.h"
#include "FindEcuThread.h"
#include "FormAttesa.h"
#include "FormConfig.h"
#include "MessageBox.h"
#include "ModalScope.h"
#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"
#include "SystemVersion.h"
#include "WindowMessage.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int OfflineEcuType = 55;
constexpr int ResetParam = 1;
constexpr int OptionWordsParam = 3;
constexpr int EcuLevelParam = 21;
constexpr int InjectorTypeParam = 148;
constexpr int LowestProgramParam = 76;
constexpr int RequestedProgramParam = 91;
constexpr int CylindersVariable = 52;
constexpr int GasMinutesVariable = 59;
constexpr int PetrolMinutesVariable = 60;
constexpr unsigned ReconnectTimeoutMs = 20000;
constexpr int BlankCustomerCode = 253;
constexpr uint8_t ResetStateBit = 0x01;
constexpr int ExternalMapSensorBit = 0x10;
constexpr int GroupOption = 18;
constexpr int GasCorrectionOption = 25;
constexpr int EcuFoundRetryMs = 250;
constexpr intptr_t LastStatusKind = esLinkLost;

constexpr uint8_t SupportedFamilies[] = {30, 31, 50, 53, 54, 55, 56, 79, 80, 88, 93};
constexpr uint8_t SixCylinderTypes[] = {31, 38, 56};
constexpr uint8_t NoSecondProbeTypes[] = {50, 79, 88};

// The differential-pressure correction a reset six-cylinder ECU gets.
constexpr double CorrectionPressureBar[] = {0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1};
constexpr double CorrectionPercent[] = {44.5, 40.2, 35.8, 31.5, 27.2, 23.0, 19.0, 14.7,
                                        11.0, 7.4,  3.7,  0.0,  -3.43, -6.75, -10.0};
static_assert(std::size(CorrectionPressureBar) == std::size(CorrectionPercent));

// The message of each connection failure, in the order of TFormMain::TConnectionFailure: two
// lines by text id and the error code.
struct TFailureMessage
{
    int FirstLine;
    int SecondLine;
    const char* Code;
};
constexpr TFailureMessage FailureMessages[] = {
    {30, 32, "C01"}, // no interface with an ECU answered
    {30, 32, "C02"}, // the configuration could not be read, or the session ended while it moved
    {47, 30, "C03"}, // the ECU family is not supported
    {30, 48, "C04"}, // the ECU needs a newer program
    {30, 397, "C05"} // the ECU cannot be identified
};

template <size_t N>
bool IsOneOf(const uint8_t (&types)[N], int type)
{
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

int ReadParamOrZero(ComSerGas& protocol, ParamSpec spec)
{
    int value = 0;
    if (!protocol.ReadParam(spec, &value))
        return 0;
    return value;
}

} // namespace

// The application-starting cursor for a stretch of work; restored once, early or at the end.
class TStartingCursor
{
public:
    TStartingCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TStartingCursor() { Restore(); }
    TStartingCursor(const TStartingCursor&) = delete;
    TStartingCursor& operator=(const TStartingCursor&) = delete;

    void Restore()
    {
        if (std::exchange(Set, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool Set = true;
};

// ---- The background search

void TFormMain::StopSearch()
{
    delete std::exchange(FindEcuThread, nullptr); // ends after its current pass
}

void TFormMain::StartSearch()
{
    FindEcuThread = new TFindEcuThread(false, this);
}

void TFormMain::ActionStartPollingExecute()
{
    TimerDati->stop();
    EcuFoundPending = false;
    StopSearch();
    StartSearch();
    MenuStartPolling->setEnabled(false);
    MenuStopPolling->setEnabled(true);
    MenuConnetti->setEnabled(false);
    MenuDisconnetti->setEnabled(false);
}

void TFormMain::ActionStopPollingExecute()
{
    EcuFoundPending = false;
    StopSearch();
    MenuStartPolling->setEnabled(true);
    MenuStopPolling->setEnabled(false);
    MenuConnetti->setEnabled(true);
    MenuDisconnetti->setEnabled(false);
}

void TFormMain::WMDeviceChange(uintptr_t wParam)
{
    if (wParam != DBT_DEVNODES_CHANGED)
        return;
    ComSerGas* protocol = StreamDati->Protocol();
    ImageVix->setVisible(protocol && protocol->HasWirelessPort());
    ImageVix->repaint();
}

void TFormMain::ImageVixClick()
{
    ComSerGas* protocol = StreamDati->Protocol();
    const bool searching = FindEcuThread != nullptr;
    StopSearch();
    if (protocol) {
        TModalScope modal(ModalDepth);
        protocol->ShowWirelessManager();
    }
    if (searching)
        StartSearch();
}

// ---- Connection sequence

void TFormMain::ActionConnettiExecute()
{
    TModalScope connecting(ModalDepth);
    ActionStopPollingExecute();
    if (AskSaveChanges() == IDCANCEL)
        return;
    TStartingCursor cursor;
    TimerDati->stop();
    ComSerGas* protocol = StreamDati->Protocol();
    if (!protocol)
        return;
    protocol->Disconnect();
    StreamDati->ForgetEcuOwnedValues();

    EcuIdentity identity = {};
    if (!protocol->FindInterface(identity))
        return ConnectionFailed(cursor, TConnectionFailure::NoInterface);
    if (!protocol->IdentifyAndConnect())
        return ConnectionFailed(cursor, TConnectionFailure::NotIdentified);
    StreamDati->ReadEcuIdentity();
    const TResourceFunctionTable& r = ResourceFunctionTable;
    if (StreamDati->CustomerCode == BlankCustomerCode)
        StreamDati->WriteCustomerCode(static_cast<uint8_t>(r.GetCliCode("")));
    if (!CheckEcuFamily())
        return ConnectionFailed(cursor, TConnectionFailure::Family);
    if (!CheckProgramVersion())
        return ConnectionFailed(cursor, TConnectionFailure::ProgramVersion);
    const int subCode = r.GetSubCliCode() & 0xFFFF;
    if (StreamDati->CustomerSubCode == 0 && subCode != 0)
        StreamDati->WriteCustomerSubCode(subCode);

    if (!LoadConfigurationOfEcu(*protocol))
        return ConnectionFailed(cursor, TConnectionFailure::Read);
    cursor.Restore();
    TimerDati->start();
}

// Steps on line, under the wait window: the variant's defaults for this ECU, then the ECU's own
// configuration (or the defaults written into a reset ECU). False when the read failed or the
// session ended on the way.
bool TFormMain::LoadConfigurationOfEcu(ComSerGas& protocol)
{
    TFormAttesa wait(this);
    wait.Label->setText(StoredText(65));
    wait.SuffixText = u' ' + StoredText(51) + u' ';
    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    wait.move((area.width() - wait.width()) / 2, area.height() * 3 / 5);
    wait.show();
    wait.repaint();

    const uint8_t reset = static_cast<uint8_t>(ReadParamOrZero(protocol, TStreamDati::Spec(ResetParam)));
    StreamDati->Reconnect(ReconnectTimeoutMs);
    StreamDati->ReadEcuIdentity();
    int optionWords[2] = {};
    if (!protocol.ReadParam(TStreamDati::Spec(OptionWordsParam, 0x2300), optionWords))
        optionWords[0] = optionWords[1] = 0;
    const int level = ReadParamOrZero(protocol, TStreamDati::Spec(EcuLevelParam));

    const TResourceFunctionTable& r = ResourceFunctionTable;
    int injector = r.GetDefInjType(r.GetPersProg(-1), 0) & 0xFF;
    if (level != 0 && ResetFromPc) {
        int fromEcu = 0;
        if (protocol.ReadParamAt(TStreamDati::Spec(InjectorTypeParam), &fromEcu, 1))
            injector = fromEcu;
    }
    const int resource = r.GetResourceId(StreamDati->EcuType, r.GetDefFuelType(r.GetPersProg(-1)),
                                         StreamDati->GetOptionFlag(GroupOption) ? 1 : 0, injector & 0xFF,
                                         r.GetCliCode(""), r.GetSubCliCode());
    StreamDati->TransferAll(TStreamDati::tmLoadFile, "", resource, TStreamDati::AllGroups, false);

    if (reset & ResetStateBit) {
        wait.Label->setText(u'!' + StoredText(44));
        wait.repaint();
        PrepareResetEcu(optionWords[0]);
        if (!StreamDati->TransferAll(TStreamDati::tmWriteEcu | TStreamDati::tmClearResetFlag, "", 0,
                                     TStreamDati::AllGroups, true))
            ShowConnectionError({StoredText(30), StoredText(32)}, QStringLiteral("C01"));
    } else {
        wait.Label->setText(StoredText(44));
        wait.repaint();
        if (!StreamDati->TransferAll(TStreamDati::tmReadEcu, "", 0, TStreamDati::AllGroups, true))
            return false;
    }
    // A session that ended on the way leaves a cache that no ECU holds: off line writes all succeed.
    if (!protocol.IsConnected())
        return false;

    StreamDati->GasRegistryData->SetIntegerValue(QStringLiteral("ComPort"), protocol.GetPort());
    const bool correction = StreamDati->GetOptionFlag(GasCorrectionOption);
    for (QLabel* label : {LabelCorrGas, LabCorrGas, LabUnitCorrGas})
        label->setVisible(correction);
    const bool secondProbe = (StreamDati->HasSecondBank() || StreamDati->LambdaProbesSupported) &&
                             !IsOneOf(NoSecondProbeTypes, StreamDati->EcuType);
    for (QLabel* label : {LabelLambda2, LabLambda2, LabelUnitLambda2})
        label->setVisible(secondProbe);
    ShowConfigName();
    ShowFuel();
    UpdateServiceIndicators();
    wait.close();
    raise();
    activateWindow();
    return true;
}

// The adjustments a reset ECU gets before the defaults are written into it.
void TFormMain::PrepareResetEcu(int ecuOptionWord)
{
    const int type = StreamDati->EcuType;
    const bool sixCylinders = IsOneOf(SixCylinderTypes, type);
    StreamDati->SetVariable(CylindersVariable, type == 53 ? 10 : sixCylinders ? 6 : 4);
    if (sixCylinders && HasPersFeature(GetPersCode8000())) {
        for (unsigned i = 0; i < std::size(CorrectionPercent); ++i) {
            StreamDati->SetDiffPressurePoint(i, CorrectionPressureBar[i]);
            StreamDati->SetDiffPressureCorrection(i, CorrectionPercent[i]);
        }
    }
    if (ecuOptionWord & ExternalMapSensorBit) {
        StreamDati->SetSensorCalibration(2, 100);
        StreamDati->SetSensorCalibration(3, 500);
        StreamDati->SetSensorCalibration(4, -108);
        StreamDati->SetSensorCalibration(5, 542);
        StreamDati->SetOptionFlag(14, true);
        StreamDati->SetOptionFlag(13, false);
    }
}

// Every failure ends off line with the variant's default configuration and one message.
void TFormMain::ConnectionFailed(TStartingCursor& cursor, TConnectionFailure failure)
{
    ComSerGas* protocol = StreamDati->Protocol();
    if (failure != TConnectionFailure::NoInterface)
        protocol->Disconnect();
    LoadOfflineDefaults();
    ShowConfigName();
    ShowFuel();
    if (failure == TConnectionFailure::NoInterface)
        UpdateServiceIndicators();
    cursor.Restore();
    const TFailureMessage& message = FailureMessages[static_cast<size_t>(failure)];
    ShowConnectionError({StoredText(message.FirstLine), StoredText(message.SecondLine)}, QLatin1String(message.Code));
    if (failure == TConnectionFailure::NotIdentified)
        ActionProgrammaExecute();
}

void TFormMain::ShowConnectionError(const QStringList& lines, const QString& code)
{
    TModalScope modal(ModalDepth);
    ShowMessageBox(this, lines.join(u'\n') + QStringLiteral("\n(ERR.CODE: ") + code + u')', windowTitle(),
                   MB_OK | MB_ICONSTOP);
}

// The customer variant's built-in configuration for the off-line ECU type.
void TFormMain::LoadOfflineDefaults()
{
    StreamDati->SetOfflineIdentity(OfflineEcuType);
    const TResourceFunctionTable& r = ResourceFunctionTable;
    const int resource = r.GetResourceId(OfflineEcuType, r.GetDefFuelType(r.GetPersProg(-1)), 0,
                                         r.GetDefInjType(r.GetPersProg(-1), 0), r.GetCliCode(""), r.GetSubCliCode());
    StreamDati->TransferAll(TStreamDati::tmLoadFile, "", resource, TStreamDati::AllGroups, false);
}

uint8_t TFormMain::CheckEcuFamily()
{
    const uint8_t type =
        StreamDati->EcuType == EcuTypeBootLoader ? StreamDati->Identity[eiBootEcuType] : StreamDati->EcuType;
    return IsOneOf(SupportedFamilies, type) ? type : 0;
}

bool TFormMain::CheckProgramVersion()
{
    ComSerGas* protocol = StreamDati->Protocol();
    const int lowest = protocol ? ReadParamOrZero(*protocol, TStreamDati::Spec(LowestProgramParam, psWord)) : 0;
    const int requested = protocol ? ReadParamOrZero(*protocol, TStreamDati::Spec(RequestedProgramParam, psWord)) : 0;
    const int program = ProgramNumber();
    if (program >= lowest && program >= requested)
        return true;
    if (program < lowest)
        return false;
    TModalScope modal(ModalDepth);
    ShowMessageBox(this, StoredText(49) + u'\n' + StoredText(48), windowTitle(), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// The running program's version as the ECU compares it: major number << 8 | minor number.
int TFormMain::ProgramNumber()
{
    wchar_t version[ExeFileVersionSize] = {};
    GetExeFileVersion(version, ExeFileVersionSize);
    const QStringList numbers = QString::fromWCharArray(version).split(u'.');
    if (numbers.size() < 2)
        return 0;
    return numbers[0].toInt() << 8 | numbers[1].toInt();
}

void TFormMain::ActionDisconnettiExecute()
{
    ComSerGas* protocol = StreamDati->Protocol();
    if (protocol)
        protocol->Disconnect();
    // Clearing the cached running times is no edit of the configuration: it stays as modified and
    // as official as it was.
    const bool modified = StreamDati->IsModified();
    const bool official = StreamDati->IsOfficialConfig();
    StreamDati->SetVariable(GasMinutesVariable, 0);
    StreamDati->SetVariable(PetrolMinutesVariable, 0);
    if (!modified)
        StreamDati->ClearModified();
    if (official && !StreamDati->IsOfficialConfig())
        StreamDati->SetOfficialConfig(true);
    UpdateServiceIndicators();
    TimerDatiTimer();
    TimerDati->stop();
}

// ---- Status messages

void TFormMain::WMEcuStatus(uintptr_t wParam, intptr_t lParam)
{
    switch (lParam) {
    case esDisconnected:
        ShowSession(false);
        break;
    case esConnected:
        ShowSession(true);
        break;
    case esConfigName:
        ShowConfigName();
        break;
    case esEcuFound:
        EcuFound();
        break;
    case esSaveRequest:
        ActionSalva->trigger();
        break;
    case esFuelType:
        ShowFuel();
        break;
    case esStatusWord:
        LabelEsclusioneInjGas->setVisible(wParam != 0);
        break;
    case esLinkLost:
        // One tick with the link gone shows no engine data any more, rather than the last frame.
        TimerDatiTimer();
        ActionStartPollingExecute();
        break;
    default:
        static_assert(LastStatusKind == esLinkLost);
        break;
    }
    PanelStatusBar->update();
    repaint();
}

void TFormMain::ShowSession(bool connected)
{
    const QString firmware = connected ? TextFirmware + QStringLiteral(": ") + QString::number(StreamDati->FirmwareMajor) +
                                             u'.' + QString::number(StreamDati->FirmwareMinor)
                                       : QString();
    for (auto [ecu, firmwarePanel] : {std::pair{PanelEcu, PanelFirmware},
                                      std::pair{FormConfig ? FormConfig->PanelEcu : nullptr,
                                                FormConfig ? FormConfig->PanelFirmware : nullptr}}) {
        if (!ecu)
            continue;
        ShowEcuStatus(ecu, connected);
        firmwarePanel->SetCaption(firmware);
    }
    MenuStartPolling->setEnabled(!connected);
    MenuStopPolling->setEnabled(false);
    ActionConnetti->setEnabled(!connected);
    MenuConnetti->setEnabled(!connected);
    ActionDisconnetti->setEnabled(connected);
    MenuDisconnetti->setEnabled(connected);
}

void TFormMain::ShowConfigName()
{
    const QString config = ConfigCaption();
    PanelConfig->SetCaption(config);
    if (FormConfig)
        FormConfig->PanelConfig->SetCaption(config);
}

void TFormMain::ShowFuel()
{
    const QString fuel = FuelCaption();
    LabelGplCng->setText(fuel);
    if (FormConfig)
        FormConfig->LabelGplCng->setText(fuel);
}

// An ECU found while a modal loop or a wait window runs is kept until the window is free again,
// so that no connection starts inside another operation; stopping or starting the search drops it.
void TFormMain::EcuFound()
{
    if (!MayStartConnection()) {
        if (!std::exchange(EcuFoundPending, true))
            QTimer::singleShot(EcuFoundRetryMs, this, &TFormMain::RetryEcuFound);
        return;
    }
    EcuFoundPending = false;
    ActionConnetti->trigger();
    if (FormConfig && FormConfig->isVisible()) {
        FormConfig->setWindowTitle(windowTitle() + QStringLiteral(" - ") + ConfigCaption());
        FormConfig->ShowActivePage();
    }
}

void TFormMain::RetryEcuFound()
{
    if (!EcuFoundPending)
        return;
    if (!MayStartConnection()) {
        QTimer::singleShot(EcuFoundRetryMs, this, &TFormMain::RetryEcuFound);
        return;
    }
    EcuFound();
}
