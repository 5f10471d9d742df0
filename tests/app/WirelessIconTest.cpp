// The wireless icon: it follows the protocol library's answer on every device change, and opening
// the wireless manager pauses a running search around the dialog.
#include "MainWindowFixture.h"

#include "DeviceChange.h"
#include "FindEcuThread.h"
#include "SerialPortsEnvironment.h"
#include "WindowMessage.h"

#include <QToolButton>

// Each test starts the main window against TestProtoFake.dll and reaches that library's answers
// and recorded calls through Fake().
class WirelessIcon : public TMainWindowFixture
{
protected:
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        Start("TestProtoFake.dll");
    }
    void TearDown() override
    {
        FormMain->FormClose();
        TMainWindowFixture::TearDown();
    }

    // Sends WM_DEVICECHANGE straight to the form, with wParam as the event kind and lParam always
    // 0.
    void DeviceChange(uintptr_t wParam)
    {
        SendWindowMessage(FormMain, WM_DEVICECHANGE, wParam, 0);
    }

    // Kept for the whole test, so the form sees an empty list of serial ports.
    TSerialPortsEnvironment NoPorts{{}};
};

TEST_F(WirelessIcon, FollowsTheProtocolOnEveryDevNodesChange)
{
    ASSERT_TRUE(FormMain->ImageVix->isHidden());
    Fake()->SetDefaultAnswer("HasWirelessPort", 1);
    // These event kinds are not DBT_DEVNODES_CHANGED, so the icon must stay hidden even though the
    // library now answers 1.
    for (uintptr_t other : {0u, 0x8000u, 0x8004u})
        DeviceChange(other);
    EXPECT_TRUE(FormMain->ImageVix->isHidden());
    // Only this kind makes the form ask the library again, and the answer decides the icon both
    // ways.
    DeviceChange(DBT_DEVNODES_CHANGED);
    EXPECT_FALSE(FormMain->ImageVix->isHidden());
    Fake()->SetDefaultAnswer("HasWirelessPort", 0);
    DeviceChange(DBT_DEVNODES_CHANGED);
    EXPECT_TRUE(FormMain->ImageVix->isHidden());
}

TEST_F(WirelessIcon, ClickWhileSearchingStopsTheSearchForTheDialogAndStartsItAgain)
{
    FormMain->ActionStartPollingExecute();
    const TFindEcuThread* before = FormMain->FindEcuThread;
    ASSERT_NE(before, nullptr);
    // Calls are cleared after the search started, so only the click's own calls are compared.
    Fake()->ClearCalls();
    FormMain->ImageVixClick();
    EXPECT_EQ(Fake()->CallNames(), std::vector<std::string>{"ShowWirelessManager"});
    // After the dialog returns, a search thread exists again and is running.
    ASSERT_NE(FormMain->FindEcuThread, nullptr);
    EXPECT_TRUE(FormMain->FindEcuThread->isRunning());
}

TEST_F(WirelessIcon, ClickWhileIdleOnlyOpensTheDialog)
{
    Fake()->ClearCalls();
    FormMain->ImageVixClick();
    EXPECT_EQ(Fake()->CallNames(), std::vector<std::string>{"ShowWirelessManager"});
    // With no search running, the click creates no search thread.
    EXPECT_EQ(FormMain->FindEcuThread, nullptr);
}
