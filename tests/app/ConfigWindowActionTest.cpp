// The main window's configuration action against a simulated ECU: while the configuration window
// is open it alone polls the live frame; once it has closed the main window polls again.
#include "ConnectionFixture.h"

#include "FormConfig.h"

namespace {

// The block the live frame is read from; reads of other blocks do not count.
constexpr uint8_t LiveBlock = 1;

} // namespace

class ConfigWindowAction : public TConnectionFixture
{
protected:
    size_t LiveReads() const
    {
        size_t reads = 0;
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            reads += frame.size() > 1 && frame[0] >> 3 == fgReadBlock && frame[1] == LiveBlock;
        return reads;
    }
};

TEST_F(ConfigWindowAction, TheWindowPollsWhileOpenAndTheMainWindowAfterwards)
{
    Start();
    ConnectNow();
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(FormMain->TimerDati->isActive());
    bool ran = false;
    // Queued with zero delay, the check runs from the event loop while ActionConfExecute is still
    // running, so the configuration window is already open.
    QTimer::singleShot(0, FormConfig, [this, &ran] {
        ran = true;
        EXPECT_TRUE(FormConfig->isVisible());
        EXPECT_EQ(FormConfig->windowTitle(), FormMain->windowTitle() + QStringLiteral(" - ") + FormMain->TextConfig +
                                                 QStringLiteral(": ") + QString::fromLatin1(StreamDati->GetConfigName()));
        EXPECT_FALSE(FormMain->TimerDati->isActive());
        EXPECT_FALSE(StreamDati->TimerIO->isActive());
        EXPECT_TRUE(FormConfig->TimerDati->isActive());
        // With the timer stopped and the trace cleared, one direct call of the handler leaves
        // exactly one poll's frames in the trace.
        FormConfig->TimerDati->stop();
        Sim.ClearTrace();
        FormConfig->TimerDatiTimer();
        EXPECT_EQ(LiveReads(), 1u);
        FormConfig->close();
    });

    FormMain->ActionConfExecute();

    ASSERT_TRUE(ran);
    EXPECT_FALSE(FormConfig->isVisible());
    EXPECT_FALSE(StreamDati->TimerIO->isActive());
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    Sim.ClearTrace();
    FormMain->TimerDatiTimer();
    EXPECT_EQ(LiveReads(), 1u);
}
