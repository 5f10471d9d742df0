// The main window's indicators without an ECU, on the real connection to the simulated ECU: the
// frame it then shows is a cleared buffer of zeros, so the lambda captions stay white, no error
// state shows and the status bar names no firmware, before any ECU and after the ECU went.
#include "ConnectionFixture.h"

#include "CaptionPanel.h"
#include "FormConfig.h"
#include "LiveDisplay.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr uint8_t ErrorWordsParam = 29;

class IndicatorsWithoutEcu : public TConnectionFixture
{
protected:
    void SetUp() override
    {
        TConnectionFixture::SetUp();
        for (int word = 0; word < 5; ++word)
            Sim.SetParam(ErrorWordsParam, word, 0x04);
        // Both probes in use at 1 V, lean against a 2 V reference.
        std::vector<uint8_t> frame(30, 0);
        frame[2] = 51;
        frame[21] = 51;
        frame[11] = 0x60;
        Sim.SetBlock(1, frame);
        Start();
        FormMain->TranslateForm();
    }

    // Probes coloured by the general rule, against which a frame of zeros reads lean.
    static void ColourableProbes()
    {
        StreamDati->LambdaProbesSupported = 0;
        StreamDati->RifLambda = 102;
    }

    // One tick that also reads the error words.
    static void SlowTick()
    {
        FormMain->DataTickCount = 0;
        FormMain->TimerDatiTimer();
    }

    static void ExpectNeutral(const char* when)
    {
        for (QLabel* caption : {FormMain->LabelLambda, FormMain->LabelLambda2}) {
            EXPECT_EQ(caption->palette().color(QPalette::Window), QColor(Qt::white))
                << when << ": " << caption->objectName().toStdString();
            EXPECT_TRUE(caption->isEnabled()) << when << ": " << caption->objectName().toStdString();
        }
        EXPECT_TRUE(FormMain->ImageError->isHidden()) << when;
        EXPECT_TRUE(FormMain->ImageNotError->isHidden()) << when;
        EXPECT_FALSE(FormMain->LabelError->isEnabled()) << when;
        EXPECT_TRUE(FormMain->PanelFirmware->Caption().isEmpty()) << when;
    }
};

} // namespace

TEST_F(IndicatorsWithoutEcu, BeforeAnyEcuTheIndicatorsAreNeutral)
{
    ColourableProbes();
    ExpectNeutral("at the start");
    SlowTick();
    ExpectNeutral("on a tick");
    FormMain->TranslateForm();
    ExpectNeutral("after the texts were refreshed");
}

TEST_F(IndicatorsWithoutEcu, WhenTheEcuGoesTheIndicatorsBecomeNeutral)
{
    ConnectNow();
    ASSERT_TRUE(Connected());
    ColourableProbes();
    SlowTick();
    ASSERT_EQ(FormMain->LabelLambda->palette().color(QPalette::Window), TLiveDisplay::LambdaColour(true));
    ASSERT_FALSE(FormMain->ImageError->isHidden());
    ASSERT_FALSE(FormMain->PanelFirmware->Caption().isEmpty());

    // The cable is pulled: the poll loses the link.
    StreamDati->Protocol()->SetReplyTimeout(ShortReplyTimeout);
    Sim.DropLineAfter(0);
    Boxes.Answer(IDOK);
    FormMain->TimerDatiTimer();
    HandlePosted();
    ASSERT_FALSE(Connected());
    ExpectNeutral("when the link was lost");
    SlowTick();
    ExpectNeutral("on a tick without the ECU");
    FormMain->TranslateForm();
    ExpectNeutral("after the texts were refreshed");
}

TEST_F(IndicatorsWithoutEcu, DisconnectingLeavesTheIndicatorsNeutral)
{
    ConnectNow();
    ASSERT_TRUE(Connected());
    ColourableProbes();
    SlowTick();
    ASSERT_FALSE(FormMain->ImageError->isHidden());

    FormMain->ActionDisconnetti->trigger();
    HandlePosted();
    ASSERT_FALSE(Connected());
    ExpectNeutral("after disconnecting");
}

// The configuration window's live panel off line: white captions and no error state either.
TEST_F(IndicatorsWithoutEcu, TheConfigurationWindowShowsNoErrorStateOffLine)
{
    ColourableProbes();
    bool errorShown = true, noErrorShown = true, captionEnabled = true;
    QColor probe;
    QTimer::singleShot(0, [&] {
        FormConfig->TickCount = 0;
        FormConfig->TimerDatiTimer();
        errorShown = !FormConfig->ImageError->isHidden();
        noErrorShown = !FormConfig->ImageNotError->isHidden();
        captionEnabled = FormConfig->LabelError->isEnabled();
        probe = FormConfig->LabelLambda->palette().color(QPalette::Window);
        FormConfig->reject();
    });
    FormMain->ActionConfExecute();
    EXPECT_FALSE(errorShown);
    EXPECT_FALSE(noErrorShown);
    EXPECT_FALSE(captionEnabled);
    EXPECT_EQ(probe, QColor(Qt::white));
}
