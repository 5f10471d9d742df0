// The service dialog against a simulated ECU holding a service record: the PIN that unlocks it,
// the tries that close it, the record written however the dialog is left, the countdown that
// takes the gas inhibition and the PIN with it, the rules for a new PIN and the installer text.
#include "FormConfigFixture.h"

#include "ButtonImage.h"
#include "FormService.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "ServiceEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {

// Parameter array that holds the service record on the simulated ECU.
constexpr uint8_t ServiceParam = 227;
// Five header bytes (flags, hours as two little-endian bytes, BCD PIN as two little-endian bytes)
// followed by twenty text bytes, the layout Connect writes and Record rebuilds.
constexpr int RecordSize = 25;

// The service record as a test states it; Connect turns it into the ECU's bytes.
struct TRecord
{
    uint8_t Flags = 0;
    int Hours = 0;
    int Pin = 0; // BCD, as the ECU keeps it
    std::string Text;
};

} // namespace

class FormServiceFixture : public TFormConfigFixture
{
protected:
    // The dialog is destroyed before the base fixture tears down, so it goes while the objects it
    // was built against still exist.
    void TearDown() override
    {
        Dialog.reset();
        TFormConfigFixture::TearDown();
    }

    // The ECU holds the record; the configuration is read from it as a connection does.
    void Connect(const TRecord& record)
    {
        // The record counts three units an hour: 40 hours become 120, 100 hours become 300
        // (0x012C) and 10 hours become 30, the values the expected records below carry.
        const int units = record.Hours * 3;
        // Units and PIN go low byte first, so a PIN of 0x1234 is stored as 0x34, 0x12.
        const int bytes[] = {record.Flags, units & 0xFF, units >> 8, record.Pin & 0xFF, record.Pin >> 8};
        for (int i = 0; i < 5; ++i)
            Sim.SetParam(ServiceParam, i, bytes[i]);
        // The text fills the twenty bytes after the header; a shorter text is padded with zeros
        // and a longer one is cut at twenty.
        for (int i = 0; i < 20; ++i)
            Sim.SetParam(ServiceParam, 5 + i, i < int(record.Text.size()) ? uint8_t(record.Text[i]) : 0);
        // The parameters are set before the connection so that its read picks the record up.
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    }

    // Opens the dialog as the main window does (the gas inhibition shown) and puts the keyboard in it.
    void OpenDialog()
    {
        // A new dialog on each call; resetting the pointer destroys any dialog an earlier call
        // made.
        Dialog = std::make_unique<TFormService>();
        Dialog->CheckDisableGas->show();
        Dialog->show();
        // Key presses from keyinput go to this dialog; processing events lets the show and the
        // activation take effect before anything is typed.
        keyinput::TestWindow() = Dialog.get();
        QApplication::setActiveWindow(Dialog.get());
        QApplication::processEvents();
    }

    void TypePin(const QString& pin)
    {
        // No Enter follows: the tests expect the PIN to be checked from typing alone.
        Focus(Dialog->EditInsPin);
        keyinput::Type(pin);
    }

    void Unlock(const QString& pin)
    {
        TypePin(pin);
        ASSERT_TRUE(Dialog->Unlocked());
    }

    // Unlocked means the service panel is visible and the PIN panel is not.
    bool ServicePanelShown() const { return Dialog->PanelService->isVisible() && !Dialog->PanelPin->isVisible(); }

    // The whole records the ECU received, each as its 25 bytes.
    std::vector<std::vector<uint8_t>> RecordWrites() const
    {
        std::vector<std::vector<uint8_t>> records;
        // Only frames longer than a record count, so single-byte writes of the service parameter
        // are left out; the command sits in the top five bits of the first byte and the parameter
        // id in the second.
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            if (frame.size() > RecordSize && frame[0] >> 3 == fgWriteArray && frame[1] == ServiceParam)
                records.emplace_back(frame.end() - RecordSize - 1, frame.end() - 1);
        return records;
    }

    // Builds an expected record: the given header padded to 25 bytes with zeros and the text
    // copied from offset 5.
    static std::vector<uint8_t> Record(std::vector<uint8_t> head, const std::string& text)
    {
        head.resize(5 + 20, 0);
        std::copy(text.begin(), text.end(), head.begin() + 5);
        return head;
    }

    std::unique_ptr<TFormService> Dialog;
};

// ---- Unlocking

struct TUnlockCase
{
    const char* Name;
    int StoredPin;
    // Typed one after another; the third wrong entry closes the dialog.
    std::vector<const char*> Entries; // typed one after the other
    // Whether the dialog ends up unlocked, and whether it is still open.
    bool Unlocked;
    bool Open;
};

class FormServiceUnlock : public FormServiceFixture, public testing::WithParamInterface<TUnlockCase>
{
};

TEST_P(FormServiceUnlock, OpensOnTheRightPinAndClosesOnTheThirdWrongOne)
{
    const TUnlockCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect({.Flags = 1, .Hours = 40, .Pin = c.StoredPin, .Text = "OFFICINA ROSSI"}));
    OpenDialog();
    // The stored hours and text are shown before the dialog is unlocked.
    EXPECT_EQ(Dialog->LabelCurrHours->text(), QStringLiteral("40"));
    EXPECT_EQ(Dialog->LabelCurrData->text(), QStringLiteral("OFFICINA ROSSI"));
    for (const char* entry : c.Entries)
        TypePin(QString::fromLatin1(entry));

    EXPECT_EQ(Dialog->Unlocked(), c.Unlocked);
    EXPECT_EQ(Dialog->isVisible(), c.Open);
    if (c.Unlocked) {
        EXPECT_TRUE(ServicePanelShown());
        // The PIN lock shows as on, and the PIN can be changed, only when the ECU holds a PIN
        // other than 0.
        EXPECT_EQ(Dialog->CheckServicePin->isChecked(), c.StoredPin != 0);
        EXPECT_EQ(Dialog->ButtonModifyPin->isEnabled(), c.StoredPin != 0);
        EXPECT_EQ(Dialog->EditCurrHours->IntValue(), 40);
        EXPECT_EQ(Dialog->MemoData->text(), QStringLiteral("OFFICINA ROSSI"));
    } else if (c.Open) {
        EXPECT_FALSE(Dialog->PanelService->isVisible());
    }
    Dialog->close();
    // Whether the PIN was right or wrong, nothing is written to the service parameter.
    EXPECT_EQ(Writes(ServiceParam), 0u) << "opening, trying and leaving unchanged write nothing";
}

// A stored PIN of 0 unlocks with nothing typed; in "12a34" the letter is refused and "1234"
// remains; a stored PIN with hex digits such as 0x12AB opens on "12ab".
INSTANTIATE_TEST_SUITE_P(
    Pins, FormServiceUnlock,
    testing::Values(TUnlockCase{"EcuWithoutPin", 0, {}, true, true},
                    TUnlockCase{"Pin1234", 0x1234, {"1234"}, true, true},
                    TUnlockCase{"WrongPinStaysLocked", 0x1234, {"4321"}, false, true},
                    TUnlockCase{"LettersRefusedForADecimalPin", 0x1234, {"12a34"}, true, true},
                    TUnlockCase{"HexLettersOfTheStoredPin", 0x12AB, {"12ab"}, true, true},
                    TUnlockCase{"RightOnTheThirdTry", 0x1234, {"1111", "2222", "1234"}, true, true},
                    TUnlockCase{"ThirdWrongTryCloses", 0x1234, {"1111", "2222", "3333"}, false, false}),
    [](const testing::TestParamInfo<TUnlockCase>& info) { return info.param.Name; });

// ---- Leaving

struct TLeaveCase
{
    const char* Name;
    bool ChangeHours;
    // How the dialog is left: the Exit button, closing the window, or Escape.
    void (*Leave)(TFormService&);
};

class FormServiceLeave : public FormServiceFixture, public testing::WithParamInterface<TLeaveCase>
{
};

TEST_P(FormServiceLeave, WritesTheRecordOnceWhenSomethingChanged)
{
    const TLeaveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect({.Flags = 1, .Hours = 50, .Pin = 0x1234, .Text = "OFFICINA"}));
    OpenDialog();
    Unlock(QStringLiteral("1234"));
    if (c.ChangeHours) {
        // The whole field is selected so that "100" replaces the 50 hours, and Enter commits the
        // value.
        Focus(Dialog->EditCurrHours);
        Dialog->EditCurrHours->selectAll();
        keyinput::Type(QStringLiteral("100"));
        keyinput::Enter();
    }
    c.Leave(*Dialog);
    // Pending events run first, so a close or write that the dialog defers has already happened
    // before the trace is read.
    QApplication::processEvents();

    EXPECT_FALSE(Dialog->isVisible());
    const auto records = RecordWrites();
    if (!c.ChangeHours) {
        EXPECT_TRUE(records.empty());
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    // One write of the whole record: 100 hours as 300 units (0x2C, 0x01), the PIN and the text
    // unchanged.
    EXPECT_EQ(records[0], Record({0x01, 0x2C, 0x01, 0x34, 0x12}, "OFFICINA"));
    EXPECT_EQ(StreamDati->GetServiceInterval(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FormServiceLeave,
    testing::Values(TLeaveCase{"ExitButton", true, [](TFormService& d) { d.ButtonExit->click(); }},
                    TLeaveCase{"CloseBox", true, [](TFormService& d) { d.close(); }},
                    TLeaveCase{"Escape", true, [](TFormService&) { keyinput::Escape(); }},
                    TLeaveCase{"EscapeUnchanged", false, [](TFormService&) { keyinput::Escape(); }}),
    [](const testing::TestParamInfo<TLeaveCase>& info) { return info.param.Name; });

TEST_F(FormServiceFixture, CountdownOffClearsTheGasInhibitionAtOnceAndThePinAtTheExit)
{
    // Flags 0x03 set two bits; the gas inhibition box starts checked.
    ASSERT_NO_FATAL_FAILURE(Connect({.Flags = 0x03, .Hours = 10, .Pin = 0x1234, .Text = "X"}));
    OpenDialog();
    Unlock(QStringLiteral("1234"));
    ASSERT_TRUE(Dialog->CheckDisableGas->isChecked());

    // Turning the countdown off writes byte 0 straight away, with both bits cleared, before the
    // dialog is left.
    Dialog->CheckEnableService->click();
    EXPECT_EQ(Sim.Param(ServiceParam, 0), 0) << "both flags written off at once";
    EXPECT_FALSE(Dialog->CheckDisableGas->isChecked());
    EXPECT_FALSE(Dialog->CheckServicePin->isChecked());
    EXPECT_FALSE(Dialog->EditCurrHours->isEnabled());
    EXPECT_FALSE(Dialog->ButtonModifyPin->isEnabled());

    Dialog->ButtonExit->click();
    const auto records = RecordWrites();
    ASSERT_EQ(records.size(), 1u);
    // The record written at exit has 10 hours as 30 units and a PIN of 0.
    EXPECT_EQ(records[0], Record({0x00, 30, 0x00, 0x00, 0x00}, "X"));
    EXPECT_EQ(StreamDati->GetServicePin(), 0);
}

// ---- A new PIN

struct TNewPinCase
{
    const char* Name;
    const char* Pin;
    const char* Confirmation;
    int Written; // the PIN the exit writes; -1: refused with this text
    // Text id of the refusal message box.
    int RefusalText;
};

class FormServiceNewPin : public FormServiceFixture, public testing::WithParamInterface<TNewPinCase>
{
};

// The lock goes on only with a PIN of four digits typed twice; a refusal keeps the panel open, and
// leaving it without a PIN leaves the lock off and nothing to write.
TEST_P(FormServiceNewPin, TakesFourDigitsTypedTwice)
{
    const TNewPinCase& c = GetParam();
    // With no PIN on the ECU the dialog opens already unlocked.
    ASSERT_NO_FATAL_FAILURE(Connect({.Flags = 1, .Hours = 10, .Pin = 0, .Text = ""}));
    OpenDialog();
    ASSERT_TRUE(Dialog->Unlocked());
    // Checking the lock opens the new-PIN panel and hides Exit until that panel is left.
    Dialog->CheckServicePin->click();
    ASSERT_TRUE(Dialog->PanelNewPin->isVisible());
    ASSERT_FALSE(Dialog->ButtonExit->isVisible());
    Dialog->EditPin->setText(QString::fromLatin1(c.Pin));
    Dialog->EditPin2->setText(QString::fromLatin1(c.Confirmation));
    Dialog->ButtonNewPin->click();

    if (c.Written >= 0) {
        EXPECT_TRUE(Boxes.Shown().empty());
        EXPECT_TRUE(ServicePanelShown());
        EXPECT_TRUE(Dialog->CheckServicePin->isChecked());
        EXPECT_TRUE(Dialog->ButtonModifyPin->isEnabled());
        Dialog->ButtonExit->click();
        ASSERT_EQ(RecordWrites().size(), 1u);
        // The four digits are stored as BCD: "5678" becomes 0x5678.
        EXPECT_EQ(StreamDati->GetServicePin(), c.Written);
        return;
    }
    // A refusal shows exactly one message box, with the dialog's title and a stop icon.
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(c.RefusalText));
    EXPECT_EQ(Boxes.Shown()[0].Caption, Dialog->windowTitle());
    EXPECT_EQ(Boxes.Shown()[0].Flags & MB_ICONMASK, unsigned(MB_ICONSTOP));
    EXPECT_TRUE(Dialog->PanelNewPin->isVisible());
    keyinput::Escape(); // the panel's Cancel
    EXPECT_TRUE(ServicePanelShown());
    EXPECT_FALSE(Dialog->CheckServicePin->isChecked());
    Dialog->ButtonExit->click();
    EXPECT_TRUE(RecordWrites().empty());
}

// A mismatch has its own refusal text; an empty, short, all-zero or lettered PIN shares another.
INSTANTIATE_TEST_SUITE_P(Rules, FormServiceNewPin,
                         testing::Values(TNewPinCase{"Match", "5678", "5678", 0x5678, 0},
                                         TNewPinCase{"Mismatch", "5678", "5679", -1, 624},
                                         TNewPinCase{"Empty", "", "", -1, 627},
                                         TNewPinCase{"Short", "56", "56", -1, 627},
                                         TNewPinCase{"Zero", "0000", "0000", -1, 627},
                                         TNewPinCase{"Letters", "12AB", "12AB", -1, 627}),
                         [](const testing::TestParamInfo<TNewPinCase>& info) { return info.param.Name; });

// Turning the lock on proposes the PIN of the settings, hidden like every PIN entry.
TEST_F(FormServiceFixture, TheLockProposesTheSettingsPin)
{
    ASSERT_NO_FATAL_FAILURE(Connect({.Flags = 1, .Hours = 10, .Pin = 0, .Text = ""}));
    // Runs once with the built-in default and once with 4321.
    for (int setting : {TServiceEdit::BuiltInDefaultPin, 4321}) {
        SCOPED_TRACE(setting);
        // The setting is stored before the dialog is opened, so the dialog reads it when it is
        // created.
        StreamDati->GasRegistryData->SetIntegerValue(QLatin1String(TServiceEdit::DefaultPinSetting), setting);
        OpenDialog();
        for (QLineEdit* entry : {Dialog->EditInsPin, Dialog->EditPin, Dialog->EditPin2})
            EXPECT_EQ(entry->echoMode(), QLineEdit::Password) << entry->objectName().toStdString();
        Dialog->CheckServicePin->click();
        EXPECT_EQ(Dialog->EditPin->text(), QString::number(setting));
        keyinput::Enter(); // the panel's OK
        Dialog->ButtonExit->click();
        // The proposed decimal digits are stored as BCD, so 4321 becomes 0x4321.
        EXPECT_EQ(StreamDati->GetServicePin(), QString::number(setting).toInt(nullptr, 16));
        // Puts the ECU back to 10 hours with no PIN and no text, so the next pass starts like the
        // first.
        StreamDati->WriteServiceRecord(10, 0, "");
    }
}

// ---- The installer text

TEST_F(FormServiceFixture, InstallerTextReachesTheEcuAsTwentyPrintableCharacters)
{
    ASSERT_NO_FATAL_FAILURE(Connect({.Flags = 1, .Hours = 10, .Pin = 0, .Text = "OLD"}));
    OpenDialog();
    Focus(Dialog->MemoData);
    Dialog->MemoData->clear();
    // Twenty-one characters are typed; the entry takes only twenty.
    keyinput::Type(QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    EXPECT_EQ(Dialog->MemoData->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST")) << "no 21st character typed";

    // Setting the text directly goes around the typing limit, as a paste would.
    Dialog->MemoData->setText(QStringLiteral("Line\none\ttwo\x01 three")); // pasted
    Dialog->ButtonExit->click();
    const auto records = RecordWrites();
    ASSERT_EQ(records.size(), 1u);
    // The newline and the tab become spaces and the control character is dropped, giving "Line one
    // two three"; the hours go out as 30 units with no PIN.
    EXPECT_EQ(records[0], Record({0x01, 30, 0x00, 0x00, 0x00}, "Line one two three"));
}
