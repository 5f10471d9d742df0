// Firmware updates from the wireless manager: the stick or the module is sent into its boot
// loader over the radio link, found on a serial port and programmed from the chosen file. The
// stick's replies are awaited on the system clock, so the dialog's pauses here are real.
#include "FirmwareRecord.h"
#include "FormLightFixture.h"
#include "ProtoGas.h"
#include "SerialPortsEnvironment.h"
#include "StickBootLine.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

using testing::ElementsAre;

namespace {

// Three S-record lines are written after the marker line. The last one, S9030000FC, reaches the
// boot loader as 'S' and '9' followed by its hex pairs as bytes, as checked below.
const std::vector<std::string> Records = {"S1050000AABB95", "S1050002CCDD4F", "S9030000FC"};

} // namespace

class FormLightFirmware : public FormLight, public testing::WithParamInterface<int>
{
protected:
    // The boot line is started and listed as the second serial port, after an empty entry, so the
    // dialog can find the device there. A boot request reaches the line only when the requested
    // device is this test's target: 1 for the stick and 2 for the module.
    void SetUp() override
    {
        FormLight::SetUp();
        ASSERT_TRUE(Line.Start());
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{"", Line.SlavePath()});
        Stick.OnBootRequest([this](int device) {
            if (device == Target())
                Line.EnterBootLoader();
        });
        ASSERT_TRUE(Folder.isValid());
    }

    void TearDown() override
    {
        // The base tear-down destroys the dialog first, and only then is the boot callback, which
        // captures this, cleared.
        FormLight::TearDown();
        Stick.OnBootRequest(nullptr);
    }

    int Target() const { return GetParam(); }
    QLineEdit* FileEdit() const { return Target() == 1 ? Form->EditFileNameDongle : Form->EditFileNameMcu; }
    void Program() { Target() == 1 ? Form->ButtonProgramDongleClick() : Form->ButtonProgramMcuClick(); }

    // Writes the marker line, then each record after a CRLF, with no line ending at the end of the
    // file.
    QString WriteImage(const std::string& firstLine)
    {
        const QString path = Folder.filePath("image.s19");
        std::ofstream file(path.toStdString(), std::ios::binary);
        file << firstLine;
        for (const std::string& record : Records)
            file << "\r\n" << record;
        return path;
    }

    // GetParam is called directly because member initializers run before any test method.
    TStickBootLine Line{GetParam() == 1 ? TStickBootLine::Stick : TStickBootLine::Module};
    std::unique_ptr<TSerialPortsEnvironment> Ports;
    QTemporaryDir Folder;
};

TEST_P(FormLightFirmware, TheDeviceIsProgrammedAndTheLinkComesBack)
{
    OpenOwn();
    // The stick image marker makes the file acceptable for both targets.
    FileEdit()->setText(WriteImage(TFirmwareRecord::StickImageMarker()));
    Program();
    EXPECT_THAT(Texts(), ElementsAre(Entry(38)));
    // All three records reached the boot loader. Afterwards the radio link is reopened and both
    // devices' fields are enabled again.
    const TStickBootState state = Line.State();
    ASSERT_EQ(state.Records.size(), Records.size());
    EXPECT_THAT(state.Records.back(), ElementsAre('S', '9', 0x03, 0x00, 0x00, 0xFC));
    EXPECT_TRUE(Vix().IsOpen());
    EXPECT_TRUE(Form->EditNomeDongle->isEnabled());
    EXPECT_TRUE(Form->EditNomeMcu->isEnabled());
    // Only a module update sends one write-checkup command.
    if (Target() == 2) {
        EXPECT_EQ(Stick.PacketsOf(VixCmdWriteCheckup).size(), 1u);
    }
}

TEST_P(FormLightFirmware, FailuresEndInTheirMessages)
{
    struct TCase
    {
        const char* Label;
        std::string FirstLine;
        std::function<void(TStickBootState&)> Setup;
        QString Message;
    };
    const TCase cases[] = {
        {"not a stick image", TFirmwareRecord::EcuImageMarker(), [](TStickBootState&) {}, Entry(40)},
        {"initialisation refused", TFirmwareRecord::StickImageMarker(), [](TStickBootState& s) { s.InitStatus = 2; },
         Entry(41)},
        {"start refused", TFirmwareRecord::StickImageMarker(), [](TStickBootState& s) { s.StartRefused = true; },
         Entry(42)},
        {"a record refused for good", TFirmwareRecord::StickImageMarker(),
         [](TStickBootState& s) {
             s.RefusedRecord = 2;
             s.Refusals = -1;
         },
         Entry(43) + "2."},
    };
    for (const TCase& c : cases) {
        // Each case starts the boot loader from a fresh state and applies only its own fault, and
        // the dialog is rebuilt and destroyed around it.
        Line.Edit([&](TStickBootState& s) {
            s = TStickBootState{};
            c.Setup(s);
        });
        OpenOwn();
        FileEdit()->setText(WriteImage(c.FirstLine));
        Boxes.Answer(IDOK);
        // The last box shown must be the case's message; for a refused record, entry 43 is
        // followed by that record's number.
        Program();
        EXPECT_EQ(Texts().back(), c.Message) << c.Label;
        Form.reset();
    }
}

TEST_P(FormLightFirmware, WithoutAFileOrABootLoaderNothingIsProgrammed)
{
    OpenOwn();
    FileEdit()->setText(Folder.filePath("missing.s19"));
    Boxes.Answer(IDOK);
    // A missing file stops the update before the device is asked to enter its boot loader.
    Program();
    EXPECT_TRUE(Stick.PacketsOf(VixCmdEnterBootLoader).empty());

    Stick.OnBootRequest(nullptr); // the device stays in its application, which answers nothing here
    Line.Edit([](TStickBootState& s) { s.AppBaud = 4800; });
    FileEdit()->setText(WriteImage(TFirmwareRecord::StickImageMarker()));
    Boxes.Answer(IDOK);
    Program();
    // The missing file gave entry 37. The boot-loader search that nothing answers gives 46 for the
    // stick or 49 for the module, and no record is written.
    EXPECT_THAT(Texts(), ElementsAre(Entry(37), Entry(Target() == 1 ? 46 : 49)));
    EXPECT_TRUE(Line.State().Records.empty());
}

// Runs every parameterized test once for the stick (1) and once for the module (2), named to
// match.
INSTANTIATE_TEST_SUITE_P(StickAndModule, FormLightFirmware, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("Stick") : std::string("Module");
                         });

TEST_F(FormLight, TheManagerOpensOnTheStickInUseOrOnAStickPluggedIn)
{
    TProtoGas gas(DefaultBaudIndex);
    QString title;
    bool restricted = true;
    // ShowWirelessManager blocks in a modal loop, so this zero-delay timer runs inside that loop,
    // reads the dialog's state and closes it.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TGasVixFormLight*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        title = form->windowTitle();
        restricted = form->IsRestricted();
        EXPECT_TRUE(form->EditNomeDongle->isEnabled());
        form->close();
    });
    gas.ShowWirelessManager();
    EXPECT_EQ(title, "Wireless Communication");
    EXPECT_FALSE(restricted);
    // The dialog opened on its own transport, so closing it also closed the FTDI device.
    EXPECT_FALSE(Device->IsOpen());
}

TEST(FormLightWithoutStick, TheManagerDoesNothingWithoutAStick)
{
    // The only device has a name other than the stick's, so no wireless port is found and no
    // dialog is shown.
    TFakeFtdiDriver ftdi;
    ftdi.AddDevice("FT232R USB Serial Port");
    TProtoGas gas(DefaultBaudIndex);
    gas.ShowWirelessManager();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
