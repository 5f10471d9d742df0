// The wireless manager's device pages: captions, the stick's and module's settings, the link
// page, restricted mode, the key filters and the PIN.
#include "FormLightFixture.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using testing::ElementsAre;

namespace {

// Sends only a key press, with no release, straight to the widget, so the line edit's key filters
// see each character as if it were typed. The text defaults to empty for keys such as Return that
// carry none.
void Type(QWidget* widget, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
}

} // namespace

TEST_F(FormLight, CaptionsComeFromTheMessageTable)
{
    // Each entry is "T" plus its index, so a caption reading "T57" can only have come from entry
    // 57 of the table.
    std::vector<std::wstring> texts;
    for (int i = 0; i < MessageCount; ++i)
        texts.push_back(L"T" + std::to_wstring(i));
    TGasVixFormLight form(nullptr, texts, false, nullptr);
    struct TCase
    {
        QString Shown;
        int Entry;
    };
    const TCase cases[] = {
        {form.PageControl->tabText(0), 50},     {form.PageDongle->tabText(0), 51},
        {form.PageRemote->tabText(0), 52},      {form.GroupPropertyDongle->title(), 53},
        {form.GroupPropertyMcu->title(), 53},   {form.LabelVersionMcu->text(), 54},
        {form.LabelNomeDongle->text(), 55},     {form.LabelIndirizzoMcu->text(), 56},
        {form.LabelPotenzaDongle->text(), 57},  {form.GroupProgramMcu->title(), 58},
        {form.LabelFileDongle->text(), 59},     {form.ButtonProgramMcu->text(), 60},
        {form.ButtonSfogliaDongle->text(), 61}, {form.PagePin->tabText(0), 62},
        {form.ButtonRemovePin->text(), 63},     {form.ButtonChangePin->text(), 64},
        {form.ButtonReadPin->text(), 65},       {form.PageLink->tabText(0), 66},
        {form.LabelCanale->text(), 67},         {form.PageControl->tabText(1), 68},
        {form.GroupDevice->title(), 69},        {form.ListDevice->headerItem()->text(0), 70},
        {form.ListDevice->headerItem()->text(3), 73}, {form.ButtonConnectMcu->text(), 74},
        {form.ButtonDisconnectMcu->text(), 75}, {form.GroupScan->title(), 76},
        {form.ButtonScan->text(), 77},          {form.LabelStartCh->text(), 78},
        {form.LabelEndCh->text(), 79},          {form.LabelCanali->text(), 80},
        {form.LabelScan->text(), 81},           {form.ButtonAbort->text(), 82},
        {form.PageControl->tabText(2), 83},     {form.ButtonScanEnergy->text(), 84},
        {form.ButtonStopEnergy->text(), 85},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Shown, QStringLiteral("T%1").arg(c.Entry));
    // The window title is fixed text and does not come from the table, since no "T" entry matches
    // it.
    EXPECT_EQ(form.windowTitle(), "Wireless Communication");
}

TEST_F(FormLight, OpenedOnItsOwnTransportItShowsBothDevices)
{
    Stick.Edit([](TStickState& s) {
        // The bytes 0x04 and 0x01 are read low byte first as 0x0104, which is 260: the M field of
        // the version label checked below.
        s.Stick.Identity = {2, 1, 3, 0x04, 0x01, 0, 0, 0, 0, 0};
        s.Module.Channel = 11;
    });
    OpenOwn();
    EXPECT_EQ(Form->LabVersionDongle->text(), "H2 - F1 - M260 - P3");
    EXPECT_EQ(Form->EditNomeDongle->text(), "STICK");
    // 257 is 0x0101 and 514 below is 0x0202, the addresses the simulated stick and module report,
    // shown in decimal.
    EXPECT_EQ(Form->EditIndirizzoDongle->text(), "257");
    EXPECT_EQ(Form->EditNomeMcu->text(), "MODULE");
    EXPECT_EQ(Form->EditIndirizzoMcu->text(), "514");
    // Index 11 of the channel list matches the module channel set above.
    EXPECT_EQ(Form->ComboCanale->currentIndex(), 11);
    EXPECT_TRUE(Form->EditNomeMcu->isEnabled());
    EXPECT_TRUE(Form->ButtonScan->isEnabled());
    // Opened on its own transport, the dialog polls at OwnTimerMs; on a shared transport it uses
    // SharedTimerMs, as the restricted-mode test checks.
    EXPECT_EQ(Form->TimerUpdate->interval(), TGasVixFormLight::OwnTimerMs);
    EXPECT_TRUE(Form->TimerUpdate->isActive());

    // Calling the timer slot directly runs one poll at once instead of waiting out the interval.
    // The link quality read from the stick drives the icons, the label and the bar together.
    Stick.Edit([](TStickState& s) { s.LinkQuality = -60; });
    Form->TimerUpdateTimer();
    EXPECT_FALSE(Form->ImageConnected->isHidden());
    EXPECT_TRUE(Form->ImageNotConnected->isHidden());
    EXPECT_EQ(Form->LabelLink->text(), "Quality (34)");
    EXPECT_EQ(Form->ProgressBarLink->value(), 34);

    // Closing the dialog releases the transport it opened itself and closes the FTDI device, so
    // nothing stays open after the test.
    Form->close();
    EXPECT_EQ(Form->GetTransport(), nullptr);
    EXPECT_FALSE(Device->IsOpen());
}

TEST_F(FormLight, AStickThatCannotBeOpenedLeavesEverythingDisabledWithoutAMessage)
{
    // The device refuses to open, so the dialog has no transport and every control that talks to
    // the stick or the module stays disabled.
    Device->OpenFails = true;
    OpenOwn();
    for (QWidget* w : std::initializer_list<QWidget*>{Form->EditNomeDongle, Form->EditIndirizzoDongle,
                                                      Form->ComboPotenzaDongle, Form->ButtonChangePin, Form->EditPin,
                                                      Form->EditNomeMcu, Form->ComboCanale, Form->ButtonScan,
                                                      Form->ButtonScanEnergy, Form->ListDevice})
        EXPECT_FALSE(w->isEnabled());
    // A poll without a link shows the not-connected icon and, like the failed open, raises no
    // message box.
    Form->TimerUpdateTimer();
    EXPECT_FALSE(Form->ImageNotConnected->isHidden());
    EXPECT_TRUE(Form->ImageConnected->isHidden());
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(FormLight, DuringAnEcuSessionTheModuleIsNeitherConnectedNorSearchedFor)
{
    // ASSERT_NO_FATAL_FAILURE stops the test here if the shared transport could not open inside
    // OpenShared. Passing true tells the dialog that an ECU session is running, which puts it in
    // restricted mode.
    ASSERT_NO_FATAL_FAILURE(OpenShared(true));
    EXPECT_TRUE(Form->IsRestricted());
    EXPECT_EQ(Form->TimerUpdate->interval(), TGasVixFormLight::SharedTimerMs);
    Form->PageControl->setCurrentWidget(Form->TabScansione);
    // The show handler is called by hand after switching tabs, so the enable states checked next
    // are the ones the scan page sets when it is shown.
    Form->TabScansioneShow();
    EXPECT_FALSE(Form->ButtonScan->isEnabled());
    EXPECT_FALSE(Form->ButtonConnectMcu->isEnabled());
    EXPECT_FALSE(Form->ButtonDisconnectMcu->isEnabled());
    // Restriction touches only the module; the stick's own settings stay editable.
    EXPECT_TRUE(Form->EditNomeDongle->isEnabled());

    // Packets are cleared so that only what the three handlers below send is counted. Each handler
    // must be refused without reaching the stick.
    Stick.ClearPackets();
    Form->ButtonScanClick();
    Form->ButtonDisconnectMcuClick();
    Form->ListDeviceDblClick();
    EXPECT_TRUE(Stick.PacketsOf(VixCmdDiscover).empty());
    EXPECT_TRUE(Stick.PacketsOf(VixCmdDisconnect).empty());
    ASSERT_NE(Shared->GetCurrentNode(), nullptr);
    EXPECT_TRUE(Shared->GetCurrentNode()->Connected);

    // The shared transport belongs to the fixture, so closing the dialog must leave it open.
    Form->close();
    EXPECT_TRUE(Shared->IsOpen());
}

TEST_F(FormLight, AFailedReadShowsTheTransportsRealErrorWord)
{
    ASSERT_NO_FATAL_FAILURE(OpenShared(false));
    // The stick stops answering its info request, so the reread triggered by leaving the stick's
    // fields fails at the transport.
    Stick.Silence(VixCmdReadInfo, VixStick);
    Form->DongleExit();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    const TMessageBoxRequest& box = Boxes.Shown()[0];
    // The text is table entry 10 followed by the transport's error code as a number and a full
    // stop, here efShortIo.
    EXPECT_EQ(box.Text, Entry(10) + QString::number(efShortIo) + ".");
    EXPECT_EQ(box.Caption, "Wireless Communication");
    EXPECT_EQ(box.Flags & MB_ICONMASK, unsigned{MB_ICONERROR});
    EXPECT_FALSE(Form->EditNomeDongle->isEnabled());
    // After the failure the fields are disabled and the version label falls back to all zeros.
    EXPECT_EQ(Form->LabVersionDongle->text(), "H0 - F0 - M0 - P0");
}

TEST_F(FormLight, ThePowerListShowsRangesAndSendsThreeCodes)
{
    OpenOwn();
    // Three power levels are offered, each shown with its range.
    EXPECT_EQ(Form->ComboPotenzaDongle->count(), 3);
    EXPECT_EQ(Form->ComboPotenzaDongle->itemText(0), "min (-10dBm)");
    EXPECT_EQ(Form->ComboPotenzaDongle->itemText(1), "default (0dBm)");
    EXPECT_EQ(Form->ComboPotenzaDongle->itemText(2), "max (+3dBm)");

    struct TShown
    {
        uint8_t Code;
        int Item;
    };
    // Each code is written to both devices and then read back. Each pair names the item the combo
    // must then show, and several different codes map to the same item.
    for (const TShown c : {TShown{92, 0}, TShown{124, 0}, TShown{140, 1}, TShown{204, 1}, TShown{252, 2},
                           TShown{99, 2}}) {
        Stick.Edit([&](TStickState& s) {
            s.Stick.PowerCode = c.Code;
            s.Module.PowerCode = c.Code;
        });
        // The exit handlers reread the devices, and that reread is what moves both combos to the
        // new code.
        Form->DongleExit();
        Form->McuExit();
        EXPECT_EQ(Form->ComboPotenzaDongle->currentIndex(), c.Item) << int(c.Code);
        EXPECT_EQ(Form->ComboPotenzaMcu->currentIndex(), c.Item) << int(c.Code);
    }

    // Choosing an item sends one fixed code per level (76, 188 or 255) to both the stick and the
    // module. Emitting activated is needed because setCurrentIndex alone does not emit it.
    for (const auto& [item, code] : {std::pair{0, 76}, std::pair{1, 188}, std::pair{2, 255}}) {
        Form->ComboPotenzaDongle->setCurrentIndex(item);
        emit Form->ComboPotenzaDongle->activated(item);
        Form->ComboPotenzaMcu->setCurrentIndex(item);
        emit Form->ComboPotenzaMcu->activated(item);
        EXPECT_EQ(Stick.State().Stick.PowerCode, code);
        EXPECT_EQ(Stick.State().Module.PowerCode, code);
    }
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(FormLight, NamesAndAddressesTakeOnlyTheirCharacters)
{
    OpenOwn();
    // The address field keeps digits only, so "a" and "-" are dropped and only "4" is left.
    Form->EditIndirizzoDongle->clear();
    Type(Form->EditIndirizzoDongle, Qt::Key_A, "a");
    Type(Form->EditIndirizzoDongle, Qt::Key_4, "4");
    Type(Form->EditIndirizzoDongle, Qt::Key_Minus, "-");
    EXPECT_EQ(Form->EditIndirizzoDongle->text(), "4");

    Form->EditNomeDongle->clear();
    // The name field takes letters, digits, '-', '_' and space but drops '%' and '.', so the eight
    // characters typed leave "A-_b7 ".
    for (const char* c : {"A", "-", "_", "%", "b", ".", "7", " "})
        Type(Form->EditNomeDongle, Qt::Key_unknown, c);
    EXPECT_EQ(Form->EditNomeDongle->text(), "A-_b7 ");

    Form->EditNomeDongle->setText("NEWNAME");
    // Return commits the name to the stick, and the edit keeps the committed text.
    Type(Form->EditNomeDongle, Qt::Key_Return);
    EXPECT_EQ(Stick.State().Stick.Name, "NEWNAME");
    EXPECT_EQ(Form->EditNomeDongle->text(), "NEWNAME");

    // Left without Enter, the edit shows the device's name again.
    Form->EditNomeDongle->setText("OTHER");
    Form->DongleExit();
    EXPECT_EQ(Form->EditNomeDongle->text(), "NEWNAME");
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(FormLight, AddressesOutsideTheRangeAreRefusedNotCut)
{
    OpenOwn();
    struct TCase
    {
        QString Typed;
        bool Sent;
        uint16_t Address;
    };
    // Each row gives the text typed, whether a set-address packet must go out, and the stick's
    // address afterwards. The empty text is sent and sets the address to 1. The next three are
    // refused with a message and leave it at 1, so 65535 is out of range, as are values too long
    // for any integer type. 300 is sent as typed.
    for (const TCase& c : {TCase{"", true, 1}, TCase{"70000", false, 1}, TCase{"65535", false, 1},
                           TCase{"99999999999999999999", false, 1}, TCase{"300", true, 300}}) {
        Stick.ClearPackets();
        // Every round scripts an OK in case a refusal box appears; only the three refused rounds
        // show one, as the final check counts.
        Boxes.Answer(IDOK);
        Form->EditIndirizzoDongle->setText(c.Typed);
        // 13 is the carriage-return code, which the handler takes as Enter to submit the field.
        Form->EditIndirizzoDongleKeyPress(13);
        EXPECT_EQ(!Stick.PacketsOf(VixCmdSetAddress).empty(), c.Sent) << c.Typed.toStdString();
        EXPECT_EQ(Stick.State().Stick.Address, c.Address) << c.Typed.toStdString();
    }
    EXPECT_THAT(Texts(), ElementsAre(Entry(13), Entry(13), Entry(13)));
}

TEST_F(FormLight, TheChannelOfThePairMovesBothDevices)
{
    OpenOwn();
    // A single channel combo covers the pair: choosing index 4 moves both the stick and the module
    // to channel 4 without any message.
    Form->ComboCanale->setCurrentIndex(4);
    emit Form->ComboCanale->activated(4);
    EXPECT_EQ(Stick.State().Stick.Channel, 4);
    EXPECT_EQ(Stick.State().Module.Channel, 4);
    EXPECT_EQ(Form->ComboCanale->currentIndex(), 4);
    EXPECT_TRUE(Boxes.Shown().empty());
}

// The installer must know the current PIN; the dialog checks it against the stick's.
TEST_F(FormLight, PinChangeAndRemovalNeedTheCurrentPin)
{
    struct TCase
    {
        const char* Label;
        bool Remove;
        QString Typed;
        QString New;
        QString Message;
        const char* PinAfter;
    };
    // Each case types a current and a new PIN, then names the message and the PIN both devices
    // must hold afterwards. A wrong or missing current PIN appends 6 to the failure entry, and a
    // three-character new PIN appends 1. A successful removal leaves four spaces.
    const TCase cases[] = {
        {"change with the right PIN", false, "1234", "5678", Entry(23), "5678"},
        {"change with a wrong PIN", false, "9999", "5678", Entry(22) + "6.", "1234"},
        {"change without typing the PIN", false, "", "5678", Entry(22) + "6.", "1234"},
        {"change to three characters", false, "1234", "567", Entry(22) + "1.", "1234"},
        {"removal with the right PIN", true, "1234", "", Entry(27), "    "},
        {"removal with a wrong PIN", true, "4321", "", Entry(26) + "6.", "1234"},
    };
    for (const TCase& c : cases) {
        // Both devices start every case with PIN 1234 and a fresh dialog, so a change made by one
        // case cannot leak into the next.
        Stick.Edit([](TStickState& s) {
            s.Stick.Pin = "1234";
            s.Module.Pin = "1234";
        });
        OpenOwn();
        // The PIN commands need the module connected, so a case stops here if opening did not link
        // it.
        ASSERT_TRUE(Vix().GetCurrentNode() && Vix().GetCurrentNode()->Connected) << c.Label;
        Stick.ClearPackets();
        // Counting the boxes before the click isolates the single box this click must add.
        const size_t before = Boxes.Shown().size();
        Form->EditPinCorrente->setText(c.Typed);
        Form->EditPin->setText(c.New);
        if (c.Remove)
            Form->ButtonRemovePin->click();
        else
            Form->ButtonChangePin->click();
        ASSERT_EQ(Boxes.Shown().size(), before + 1) << c.Label;
        EXPECT_EQ(Boxes.Shown().back().Text, c.Message) << c.Label;
        EXPECT_EQ(Stick.State().Stick.Pin, c.PinAfter) << c.Label;
        EXPECT_EQ(Stick.State().Module.Pin, c.PinAfter) << c.Label;
        // When the current PIN is rejected, no change-PIN command reaches the devices at all.
        if (c.Message.endsWith("6.")) {
            EXPECT_TRUE(Stick.PacketsOf(VixCmdChangePin).empty()) << c.Label;
        }
        // Destroying the dialog closes its transport before the next case opens a new one.
        Form.reset();
    }
}

TEST_F(FormLight, WithoutAPinTheRemovalSendsBlanksToBlanksAndTheStickAloneIsReported)
{
    // With the module unpowered, only the stick can take the change.
    Stick.Edit([](TStickState& s) { s.ModulePowered = false; });
    OpenOwn();
    Stick.ClearPackets();
    Form->ButtonRemovePinClick();
    // The packet may arrive after the handler returns, so it is polled for up to two seconds.
    const auto packets = WaitPackets(VixCmdChangePin, 1);
    ASSERT_EQ(packets.size(), 1u);
    // The single change-PIN payload is eight spaces.
    EXPECT_EQ(std::string(packets[0].Payload.begin(), packets[0].Payload.end()), "        ");
    // One information box with entry 28 reports that only the stick was changed.
    EXPECT_THAT(Texts(), ElementsAre(Entry(28)));
    EXPECT_EQ(Boxes.Shown()[0].Flags & MB_ICONMASK, unsigned{MB_ICONINFORMATION});
}
