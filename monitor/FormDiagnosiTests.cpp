// The diagnosis window's second page and its times: the component tests, the gas-injector
// exclusion, and the petrol and gas injection time of every injector read every 50 ms.
#include "FormDiagnosi.h"

#include "LiveDisplay.h"
#include "MessageBox.h"
#include "StreamDati.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int EngineNotReadyText = 570;
constexpr int TestNotStartedText = 473;
constexpr int TestNotStoppedText = 474;

int Tag(QObject* sender)
{
    return sender ? sender->property("Tag").toInt() : 0;
}

} // namespace

// ---- Component tests

// Idle: the three start pictures. Running: the stop picture of the running test alone.
void TFormDiagnosi::ShowTestState()
{
    const int running = Session.RunningTest();
    const struct
    {
        QToolButton* On;
        QToolButton* Off;
    } tests[] = {{ImageEV1ON, ImageEV1OFF}, {ImageEV2ON, ImageEV2OFF}, {ImageSwitchON, ImageSwitchOFF}};
    for (const auto& t : tests) {
        t.On->setVisible(running == TDiagnosisSession::NoTest);
        t.Off->setVisible(running != TDiagnosisSession::NoTest && Tag(t.Off) == running);
    }
}

void TFormDiagnosi::ImageEV1ONClick()
{
    if (!Session.IsConnected() || Session.RunningTest() != TDiagnosisSession::NoTest)
        return;
    switch (Session.StartComponentTest(Tag(sender()))) {
    case TDiagnosisSession::TTestStart::EngineNotReady:
        Message(EngineNotReadyText, MB_ICONEXCLAMATION);
        break;
    case TDiagnosisSession::TTestStart::Refused:
        Message(TestNotStartedText, MB_ICONSTOP);
        break;
    default:
        break;
    }
    ShowTestState();
}

// The running test's stop picture ends it, also after a lost link: the stop connects again first.
void TFormDiagnosi::ImageEV1OFFClick()
{
    if (Session.RunningTest() == TDiagnosisSession::NoTest || Tag(sender()) != Session.RunningTest())
        return;
    if (Session.StopComponentTest())
        TestCutOff = false;
    else
        Message(TestNotStoppedText, MB_ICONSTOP);
    ShowTestState();
}

// The link went while a test ran: it is stopped as soon as the ECU answers again; that it could
// not be stopped yet is said once.
void TFormDiagnosi::StopTestAfterLinkLoss()
{
    if (Session.StopComponentTest()) {
        TestCutOff = false;
    } else if (!TestCutOff) {
        TestCutOff = true;
        Message(TestNotStoppedText, MB_ICONSTOP);
    }
    ShowTestState();
}

// ---- Gas-injector exclusion

void TFormDiagnosi::ImageOnClick()
{
    ExclusionClick(Tag(sender()), true);
}

void TFormDiagnosi::ImageOffClick()
{
    ExclusionClick(Tag(sender()), false);
}

// Only where the exclusion is available; the pictures then show what the ECU has.
void TFormDiagnosi::ExclusionClick(int bit, bool excluded)
{
    if (!Session.ExclusionAvailable())
        return;
    const bool done = Session.SetInjectorExcluded(bit, excluded);
    RefreshDiagnosis();
    if (done)
        QApplication::beep();
}

// ---- Injection times

// Every tick reads both blocks, whatever the last one brought: a block that fails now may come
// back with the link.
void TFormDiagnosi::TimerTempiTimer()
{
    if (StreamDati->EcuOperationUnderWay())
        return;
    TimerTempi->stop();
    TDiagnosisSession::TInjectorTimes petrol{};
    TDiagnosisSession::TInjectorTimes gas{};
    Session.ReadInjectorTimes(TDiagnosisSession::PetrolTimesBlock, petrol);
    const bool connected = Session.IsConnected();
    Session.ReadInjectorTimes(TDiagnosisSession::GasTimesBlock, gas);
    ShowTimes(TDiagnosisSession::PetrolTimesBlock, petrol, connected);
    ShowTimes(TDiagnosisSession::GasTimesBlock, gas, connected);
    TimerTempi->start();
}

// A position without a time shows "0,00", and hides while the ECU is on line.
void TFormDiagnosi::ShowTimes(int block, const TDiagnosisSession::TInjectorTimes& times, bool connected)
{
    for (int x = 0; x < Positions; ++x) {
        const uint16_t v = times[static_cast<size_t>(x)];
        const bool petrol = block == TDiagnosisSession::PetrolTimesBlock;
        QLabel* label = petrol ? SignalPositions[static_cast<size_t>(x)].LabelTimeInj
                               : ExclusionPositions[static_cast<size_t>(x)].LabelTime;
        QLabel* plate = petrol ? SignalPositions[static_cast<size_t>(x)].ImageTimeInj
                               : ExclusionPositions[static_cast<size_t>(x)].ImageTime;
        QLabel* letter = petrol ? SignalPositions[static_cast<size_t>(x)].LabelInj
                                : ExclusionPositions[static_cast<size_t>(x)].Label;
        const bool none = v == TDiagnosisSession::NoTime;
        label->setText(none ? QStringLiteral("0,00") : TLiveDisplay::TimeText(StreamDati->TimeFromRaw(v)));
        label->setVisible(!letter->isHidden() && !(connected && none));
        plate->setVisible(!label->isHidden());
    }
}
