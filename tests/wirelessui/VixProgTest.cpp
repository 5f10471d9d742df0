// The boot-loader client of the stick and of the module on a pseudo-terminal: the bytes of its
// three framings, entering the boot loader from either application, and the programming results.
// The read time-outs are real but short; sleeps run on the fake clock.
#include "FakeClock.h"
#include "FirmwareRecord.h"
#include "SerialPortsEnvironment.h"
#include "StickBootLine.h"
#include "wireless/GasVixProg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using testing::ElementsAre;
using testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

namespace {

// The stick image marker, then the records.
std::string StickImage(const std::vector<std::string>& records, const std::string& marker)
{
    // Records are joined, not ended, by CR LF: marker M with records A and B gives "M\r\nA\r\nB",
    // so the last record has no CR LF after it.
    std::string text = marker;
    for (const std::string& record : records)
        text += "\r\n" + record;
    return text;
}

// The block is a 4-byte length in host byte order followed by the text with no terminator; "abc"
// gives seven bytes, 3, 0, 0, 0 on a little-endian host, then 'a', 'b', 'c'.
std::vector<char> BlockOf(const std::string& text)
{
    std::vector<char> block(4 + text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(block.data(), &length, 4);
    std::memcpy(block.data() + 4, text.data(), text.size());
    return block;
}

const FirmwareBlock* AsBlock(const std::vector<char>& block)
{
    // The pointer aliases the vector's storage, so the vector must outlive every use of the block.
    return reinterpret_cast<const FirmwareBlock*>(block.data());
}

// An S0 header, four S1 records of two data bytes at addresses 0, 2, 4 and 6, and an S9 end
// record; counted from 1, the fifth is S10500061122C1.
const std::vector<std::string> Records = {"S00600004844521B", "S1050000AABB95", "S1050002CCDD4F",
                                          "S1050004EEFF09", "S10500061122C1", "S9030000FC"};

class VixProg : public testing::TestWithParam<TStickBootLine::TDevice>
{
protected:
    explicit VixProg(TStickBootLine::TDevice device = TStickBootLine::Stick) : Line(device) {}

    void SetUp() override
    {
        // The ports environment is built only after the pseudo-terminal has started, so it lists
        // that terminal's slave path for Prog.Open to find, and the short time-out keeps reads
        // that get no answer brief.
        ASSERT_TRUE(Line.Start());
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{Line.SlavePath()});
        Prog.SetTimeout(20);
    }

    std::vector<Bytes> Heard() const { return Line.State().Heard; }

    // Members are built in declaration order, so Clock exists before Line and Prog and is
    // destroyed after them.
    TFakeClock Clock;
    TStickBootLine Line;
    std::unique_ptr<TSerialPortsEnvironment> Ports;
    uint32_t Flags = 0;
    // Prog writes through &Flags, and the first test expects it to stay 0 after a run with no
    // error.
    TGasVixProg Prog{0, DefaultBaudIndex, &Flags, true, 0, 0};
};

class ModuleProg : public VixProg
{
protected:
    ModuleProg() : VixProg(TStickBootLine::Module) {}
};

} // namespace

TEST_F(VixProg, BootLoaderFramesCarryTheirSumAndAreEchoed)
{
    Line.EnterBootLoader();
    ASSERT_TRUE(Prog.Open());
    uint8_t id[6] = {};
    ASSERT_TRUE(Prog.IdentifyBootLoader(id));
    EXPECT_THAT(id, ElementsAre(0x21, 3, 7, 2, TStickBootLine::Stick, 0));
    ASSERT_TRUE(Prog.InitProgramming());
    ASSERT_TRUE(Prog.StartProgramming());
    ASSERT_TRUE(Prog.SendRecord(Records[1].data(), static_cast<int>(Records[1].size())));
    EXPECT_THAT(Heard(), ElementsAre(Bytes{0x00, 0x02, 0x02}, Bytes{0x00, 0x09, 0x09}, Bytes{0x93, 0x93},
                                     Bytes{'S', '1', 0x05, 0x00, 0x00, 0xAA, 0xBB, 0x95}));
    EXPECT_EQ(Flags, 0u);
}

TEST_F(VixProg, ApplicationPacketsAddUpToZero)
{
    ASSERT_TRUE(Prog.Open());
    uint8_t id[6] = {};
    ASSERT_TRUE(Prog.IdentifyStick(id));
    EXPECT_THAT(id, ElementsAre(0x21, TStickBootLine::Stick, 7, 2, 0, 0));
    ASSERT_TRUE(Prog.StickToBootLoader());
    EXPECT_THAT(Heard(), ElementsAre(Bytes{0xF0, 0x03, 0x01, 0x00, 0x0C}, Bytes{0xF0, 0x03, 0x1C, 0x00, 0xF1}));
    EXPECT_TRUE(Line.State().InBootLoader);
}

TEST_F(ModuleProg, ModulePacketsStartWithTheirLength)
{
    ASSERT_TRUE(Prog.Open());
    uint8_t id[6] = {};
    ASSERT_TRUE(Prog.IdentifyModule(id));
    EXPECT_THAT(id, ElementsAre(0x21, TStickBootLine::Module, 7, 2, 0, 0));
    ASSERT_TRUE(Prog.ModuleBootStep1());
    ASSERT_TRUE(Prog.ModuleBootStep2());
    EXPECT_THAT(Heard(), ElementsAre(Bytes{0x03, 0x01, 0xFC}, Bytes{0x05, 0x0F, 0x00, 0xFF, 0xED},
                                     Bytes{0x03, 0x04, 0xF9}));
    EXPECT_TRUE(Line.State().InBootLoader);
}

TEST_F(VixProg, RefusalsAreFailures)
{
    struct TCase
    {
        const char* Label;
        std::function<void(TStickBootState&)> Setup;
        std::function<bool(TGasVixProg&)> Run;
        uint32_t Flags;
    };
    const TCase cases[] = {
        {"init refused with a status", [](TStickBootState& s) { s.InitStatus = 4; },
         [](TGasVixProg& p) { return p.InitProgramming(); }, 0},
        {"start refused", [](TStickBootState& s) { s.StartRefused = true; },
         [](TGasVixProg& p) { return p.StartProgramming(); }, 0},
        {"a record with a bad checksum", [](TStickBootState&) {},
         [](TGasVixProg& p) { return p.StartProgramming() && p.SendRecord("S1050000AABB00", 14); }, 0},
    };
    Line.EnterBootLoader();
    ASSERT_TRUE(Prog.Open());
    // Each case changes one thing in a fresh state; the reset after it keeps InBootLoader, so the
    // next case runs on the same open port without re-entering.
    for (const TCase& c : cases) {
        Line.Edit(c.Setup);
        EXPECT_FALSE(c.Run(Prog)) << c.Label;
        Line.Edit([](TStickBootState& s) {
            s = TStickBootState();
            s.InBootLoader = true;
        });
    }
}

// A module target is never entered through the stick, and after a failure the port is closed and
// the boot state is left as it was.
TEST_F(VixProg, EnteringTheBootLoaderByDeviceAndState)
{
    struct TCase
    {
        const char* Label;
        bool InBootLoader;
        int AppBaud;
        int Target;
        bool Entered;
    };
    const TCase cases[] = {
        {"the stick's boot loader, for the stick", true, 9600, TGasVixProg::TargetStick, true},
        {"the stick's boot loader, for the module", true, 9600, TGasVixProg::TargetModule, false},
        {"the stick's application at 9600 baud", false, 9600, TGasVixProg::TargetStick, true},
        {"the stick's application at 115200 baud only", false, 115200, TGasVixProg::TargetStick, true},
        {"the stick's application, for the module", false, 9600, TGasVixProg::TargetModule, false},
    };
    for (const TCase& c : cases) {
        Line.Edit([&](TStickBootState& s) {
            s = TStickBootState();
            s.InBootLoader = c.InBootLoader;
            s.AppBaud = c.AppBaud;
        });
        EXPECT_EQ(Prog.EnterBootLoader(c.Target), c.Entered) << c.Label;
        EXPECT_EQ(Prog.IsOpen(), c.Entered) << c.Label;
        EXPECT_EQ(Line.State().InBootLoader, c.Entered || c.InBootLoader) << c.Label;
        Prog.Close();
    }
}

TEST_F(ModuleProg, TheModuleApplicationIsBroughtIntoItsBootLoader)
{
    ASSERT_TRUE(Prog.EnterBootLoader(TGasVixProg::TargetModule));
    EXPECT_TRUE(Line.State().InBootLoader);
    // After entry the client has switched itself to the boot loader's speed.
    EXPECT_EQ(Prog.GetBaudIndex(), TGasVixProg::BootBaudIndex);
}

TEST_F(VixProg, ProgramResults)
{
    const std::string marker = TFirmwareRecord::StickImageMarker();
    struct TCase
    {
        const char* Label;
        std::string Text;
        std::function<void(TStickBootState&)> Setup;
        int Result;
        size_t Records;
    };
    // Program returns 0 on success, 1 for an empty block, 2 for a wrong image marker, 3 without a
    // boot loader, 4 and 5 for refused initialisation and start. Three refusals of one record
    // still succeed while four give 105 with four records kept, so a record is sent at most four
    // times.
    const TCase cases[] = {
        {"every record accepted, the S0 line and a last line without CR LF included", StickImage(Records, marker),
         [](TStickBootState&) {}, 0, Records.size()},
        {"an empty block", "", [](TStickBootState&) {}, 1, 0},
        {"a plain S-record image", StickImage(Records, "S0030000FC"), [](TStickBootState&) {}, 2, 0},
        {"the ECU marker without 01.", StickImage(Records, TFirmwareRecord::EcuImageMarker() + "3032"),
         [](TStickBootState&) {}, 2, 0},
        {"no boot loader", StickImage(Records, marker), [](TStickBootState& s) { s.InBootLoader = false; }, 3, 0},
        {"initialisation refused", StickImage(Records, marker), [](TStickBootState& s) { s.InitStatus = 1; }, 4, 0},
        {"start refused", StickImage(Records, marker), [](TStickBootState& s) { s.StartRefused = true; }, 5, 0},
        {"the fifth record refused four times", StickImage(Records, marker),
         [](TStickBootState& s) {
             s.RefusedRecord = 5;
             s.Refusals = 4;
         },
         105, 4},
        {"the fifth record refused three times", StickImage(Records, marker),
         [](TStickBootState& s) {
             s.RefusedRecord = 5;
             s.Refusals = 3;
         },
         0, Records.size()},
    };
    for (const TCase& c : cases) {
        Line.Edit([&](TStickBootState& s) {
            s = TStickBootState();
            s.InBootLoader = true;
            c.Setup(s);
        });
        const std::vector<char> block = BlockOf(c.Text);
        EXPECT_EQ(Prog.Program(AsBlock(block)), c.Result) << c.Label;
        EXPECT_EQ(Line.State().Records.size(), c.Records) << c.Label;
        Prog.Close();
    }
}

TEST_F(VixProg, RecordsGoAsTheyStand)
{
    Line.EnterBootLoader();
    // A trailing CR LF adds no empty record: still exactly six frames arrive.
    const std::vector<char> block = BlockOf(StickImage(Records, TFirmwareRecord::StickImageMarker()) + "\r\n");
    ASSERT_EQ(Prog.Program(AsBlock(block)), 0);
    const auto records = Line.State().Records;
    ASSERT_EQ(records.size(), Records.size());
    // The S0 line is sent as its plain frame like every other record, and the S9 line as 'S', '9'
    // and its hex pairs.
    EXPECT_THAT(records.front(), ElementsAreArray(TFirmwareRecord::SrecordFrame(Records.front())));
    EXPECT_THAT(records.back(), ElementsAre('S', '9', 0x03, 0x00, 0x00, 0xFC));
}
