// Firmware downloads into the simulated ECU's boot loader over the real serial transport: the
// frames of each phase, the line speed the ECU saw, the progress series and every result code.
#include "EcuLinkFixture.h"
#include "FirmwareText.h"
#include "WindowMessage.h"

#include <QObject>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <string>

namespace {

using TBytes = std::vector<uint8_t>;
using TFrames = std::vector<TBytes>;

constexpr int BootSpec = 2; // the entry parameter, 8 bits: written 0xFF

// Appends the plain 8-bit sum of all bytes, wrapping past 255; unlike the S-record checksum it is
// not complemented. So IdentifyFrame ends with EcuCmdIdentify itself, since its first byte is 0.
TBytes WithChecksum(TBytes bytes)
{
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    bytes.push_back(sum);
    return bytes;
}

// Record frames as the simulator stores them: the type characters as bytes, then the binary bytes.
TBytes Frame(const std::string& chars, TBytes bytes)
{
    TBytes frame(chars.begin(), chars.end());
    frame.insert(frame.end(), bytes.begin(), bytes.end());
    return frame;
}

// Frames of the boot-loader exchanges.
const TBytes IdentifyFrame = WithChecksum({0x00, EcuCmdIdentify});
const TBytes ConnectFrame = WithChecksum({0x01, EcuCmdConnect, SessionStartConstant});
// BootSpec followed by 0xFF, the two bytes the entry write carries.
const TBytes EntryFrame = WithChecksum({0x11, BootSpec, 0xFF});
// In the traces, Divisor26 comes just before traffic moves to 19200 baud. Divisor52 opens the
// clean-up after a failure, ahead of the disconnect.
const TBytes Divisor26 = WithChecksum({0x02, EcuCmdBootDivisor, 0x00, 26});
const TBytes Divisor52 = WithChecksum({0x02, EcuCmdBootDivisor, 0x00, 52});
const TBytes StatusFrame = WithChecksum({0x00, EcuCmdBootStatus});
// Sent without a checksum. StartRefused expects it four times in a row.
const TBytes StartFrame = {0x93, 0x93};
const TBytes DisconnectFrame = WithChecksum({0x00, EcuCmdDisconnect});
// Sent before the disconnect when the image and the boot loader disagree about encryption.
const TBytes Command11Frame = WithChecksum({0x00, 11});

// A plain image: a header, three data records, the end record.
const std::string Header = "S00600004844521B";
// Record1's checksum is ~(07+12+34+01+02+03+04) = ~0x57, low byte 0xA8. Record3's is
// ~(06+90+00+5A+A5+0F) = ~0x1A4, low byte 0x5B.
const std::string Record1 = "S107123401020304A8";
const std::string Record2 = "S1058000AABB15";
const std::string Record3 = "S10690005AA50F5B";
const std::string EndRecord = "S9030000FC";
// Begins with the encrypted-image marker, so an image holding this line is taken as encrypted. The
// line itself is never sent.
const std::string EcuMarker = "S0454E435259505445445F4543555F46494C455F565F30322E3031";

const TBytes Record1Frame = Frame("S1", {0x07, 0x12, 0x34, 1, 2, 3, 4, 0xA8});
const TBytes Record2Frame = Frame("S1", {0x05, 0x80, 0x00, 0xAA, 0xBB, 0x15});
const TBytes Record3Frame = Frame("S1", {0x06, 0x90, 0x00, 0x5A, 0xA5, 0x0F, 0x5B});
const TBytes EndFrame = Frame("S9", {0x03, 0x00, 0x00, 0xFC});
const TBytes HeaderFrame = Frame("S0", {0x06, 0x00, 0x00, 'H', 'D', 'R', 0x1B});

// Every line gets the line end, the last one included.
std::string Lines(const std::vector<std::string>& lines, const char* lineEnd = "\r\n")
{
    std::string text;
    for (const auto& line : lines)
        text += line + lineEnd;
    return text;
}

// 84 characters: 18, 20, 16, 18 and 12 per line with CR LF. The skipped header sends nothing, so
// progress goes 0, then 38/84 → 45, 54/84 → 64, 72/84 → 85 and 84/84 → 100, each truncated.
const std::string PlainImage = Lines({Header, Record1, Record2, Record3, EndRecord});

// A boot loader of ECU type 0x37 that supports the faster speed (minor 1, major 4).
const std::vector<uint8_t> BootIdentity{0x12, EcuTypeBootLoader, 0x01, 0x04, 0x37, 0x00};

// Receives the library's window messages as a notify window does.
class TProgressWindow : public QObject
{
public:
    // Only progress messages with LParam 0 are kept, in arrival order.
    std::vector<int> Percentages;

protected:
    bool event(QEvent* e) override
    {
        // Every window message is taken here and reported handled, whatever its kind; other events
        // go on to QObject.
        if (TWindowMessageEvent* m = AsWindowMessage(e)) {
            if (m->Message == WM_ECU_PROGRESS && m->LParam == 0)
                Percentages.push_back(static_cast<int>(m->WParam));
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

class Firmware : public TEcuLinkFixture
{
protected:
    void SetUp() override
    {
        TEcuLinkFixture::SetUp();
        Sim.Edit([](TEcuModel& ecu) { ecu.BootLoader.Identity = BootIdentity; });
        ASSERT_NO_FATAL_FAILURE(Connect());
        Gas->SetProgressCallback({[](void* context, int percent, int) {
                                      static_cast<Firmware*>(context)->Progress.push_back(percent);
                                  },
                                  this});
    }

    TBootLoader BootLoader() const
    {
        TBootLoader copy;
        // Edit needs a non-const simulator, hence the const_cast. The copy is a snapshot, so later
        // edits do not reach it.
        const_cast<TEcuSimulator&>(Sim).Edit([&](TEcuModel& ecu) { copy = ecu.BootLoader; });
        return copy;
    }

    void EditBootLoader(const std::function<void(TBootLoader&)>& change)
    {
        Sim.Edit([&](TEcuModel& ecu) { change(ecu.BootLoader); });
    }

    // The session reports (kinds 0 and 1), leaving out the port probes of a search.
    std::vector<std::pair<int, int>> SessionReports() const
    {
        std::vector<std::pair<int, int>> reports;
        // Keeps only esConnected and esDisconnected; other kinds, such as the esPortProbe reports
        // of a search, are dropped.
        for (const auto& report : Reports)
            if (report.first == esConnected || report.first == esDisconnected)
                reports.push_back(report);
        return reports;
    }

    // The frames from the first one equal to `from` on.
    TFrames TraceFrom(const TBytes& from) const
    {
        const TFrames trace = Sim.Trace();
        // If no frame equals from, the result is empty, which fails any comparison with a
        // non-empty tail.
        const auto start = std::find(trace.begin(), trace.end(), from);
        return TFrames(start, trace.end());
    }

    std::vector<int> Progress;
};

TEST_F(Firmware, SrecordBlockGoesThroughEveryPhaseAtTheSwitchedSpeed)
{
    const TFirmwareText image(PlainImage);
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);

    // The search, the session, the entry write, the boot loader's identity, the speed switch,
    // status, start, the records (the header skipped on a plain ECU) and the end of the session.
    EXPECT_EQ(Sim.Trace(), (TFrames{IdentifyFrame, ConnectFrame, EntryFrame, IdentifyFrame, Divisor26, StatusFrame,
                                    StartFrame, Record1Frame, Record2Frame, Record3Frame, EndFrame, DisconnectFrame}));
    // Divisor26 itself goes out at 9600. From the status request on, every frame travels at 19200,
    // the disconnect included.
    EXPECT_EQ(Sim.TraceBauds(), (std::vector<int>{9600, 9600, 9600, 9600, 9600, 19200, 19200, 19200, 19200, 19200,
                                                  19200, 19200}));
    const TBootLoader loader = BootLoader();
    EXPECT_EQ(loader.Records, (TFrames{Record1Frame, Record2Frame, Record3Frame, EndFrame}));
    // One address is checked per record: 0x1234 holds Record1's first data byte, 0x8001 Record2's
    // second and 0x9002 Record3's third.
    EXPECT_EQ(loader.Image.at(0x1234), 1);
    EXPECT_EQ(loader.Image.at(0x8001), 0xBB);
    EXPECT_EQ(loader.Image.at(0x9002), 0x0F);

    // After each line taken, the share of the text taken; 100 with the last, never more.
    EXPECT_EQ(Progress, (std::vector<int>{0, 45, 64, 85, 100}));
    // A successful download ends without a session report, back at the port's speed.
    EXPECT_TRUE(SessionReports().empty());
    EXPECT_EQ(Gas->GetBaudIndex(), DefaultBaudIndex);
    EXPECT_EQ(Gas->GetBootBaudIndex(), DefaultBaudIndex);
    EXPECT_FALSE(Gas->IsConnected());
    // A single 2000 wait on the fake clock, without the 3300 wait that follows a failure.
    EXPECT_EQ(FakeClock.Sleeps(), (std::vector<uint32_t>{2000}));
}

TEST_F(Firmware, IntelHexFileIsSentAsS1AndS9Frames)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("image.hex").toStdString();
    std::ofstream(path, std::ios::binary) << Lines({":020000040000FA", ":042A5000AABBCCDD74", ":020010001234A8",
                                                    ":00000001FF"});
    // Progress traced: the file is 68 bytes (17, 21, 17 and 13 per line). The extended-address
    // line gives no frame, so progress goes 38/68 → 55, 55/68 → 80 and 68/68 → 100.
    ASSERT_EQ(Gas->ProgramFileHex(path.c_str(), BootSpec, 0, false), 0);

    EXPECT_EQ(TraceFrom(StartFrame),
              (TFrames{StartFrame, Frame("S1", {0x07, 0x2A, 0x50, 0xBB, 0xAA, 0xDD, 0xCC, 0x70}),
                       Frame("S1", {0x05, 0x00, 0x10, 0x34, 0x12, 0xA4}), Frame("S9", {0x03, 0xFF, 0xFF, 0xFE}),
                       DisconnectFrame}));
    // 0x2A50 holds 0xBB, the line's second data byte, because the words went out swapped.
    EXPECT_EQ(BootLoader().Image.at(0x2A50), 0xBB);
    // Each file read reports its position; the read that finds the end reports 100 as well.
    EXPECT_EQ(Progress, (std::vector<int>{0, 55, 80, 100, 100}));
}

TEST_F(Firmware, FileLineWithoutItsLineBreakIsNotSent)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("image.s19").toStdString();
    std::ofstream(path, std::ios::binary) << Record1 << "\r\n" << EndRecord;
    // The call still returns 0 with the end record never sent; only Record1 arrives.
    ASSERT_EQ(Gas->ProgramFileSrec(path.c_str(), BootSpec, 0, true), 0);
    EXPECT_EQ(BootLoader().Records, (TFrames{Record1Frame}));
}

TEST_F(Firmware, ProgressGoesToTheNotifyWindowWhenOneIsSet)
{
    TProgressWindow window;
    Gas->SetNotifyWindow(&window);
    const TFirmwareText image(Lines({Record1, EndRecord}));
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);
    // With a notify window set, the progress callback receives nothing.
    EXPECT_EQ(window.Percentages, (std::vector<int>{0, 100}));
    EXPECT_TRUE(Progress.empty());
}

TEST_F(Firmware, ByteModeSendsTheSameRecords)
{
    // Even sent byte by byte, the boot loader receives the same frames as in frame mode.
    Gas->DisableFrameMode();
    const TFirmwareText image(PlainImage);
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);
    EXPECT_EQ(BootLoader().Records, (TFrames{Record1Frame, Record2Frame, Record3Frame, EndFrame}));
}

// ---- Result codes --------------------------------------------------------------------------------

struct TResultCase
{
    const char* Name;
    std::function<void(TBootLoader&)> Setup;
    std::string Image;
    // The value ProgramBufferSrec must return.
    int Result;
    TFrames Tail;                 // the trace from its first frame equal to Tail.front() on
    std::vector<uint32_t> Sleeps; // on the fake clock
    friend void PrintTo(const TResultCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareResult : public Firmware, public testing::WithParamInterface<TResultCase>
{
};

TEST_P(FirmwareResult, EndsWithTheCodeAndADisconnectedReport)
{
    EditBootLoader(GetParam().Setup);
    Gas->SetProgramTimeout(ShortReplyTimeout);
    const TFirmwareText image(GetParam().Image);
    EXPECT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), GetParam().Result);
    // Tail.front() anchors the comparison at its first occurrence, so the earlier frames of the
    // download are left out.
    EXPECT_EQ(TraceFrom(GetParam().Tail.front()), GetParam().Tail);
    EXPECT_EQ(FakeClock.Sleeps(), GetParam().Sleeps);
    const auto reports = SessionReports();
    // Every failure ends with exactly one session report, a disconnect.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, esDisconnected);
    EXPECT_EQ(Gas->GetBaudIndex(), DefaultBaudIndex);
}

const auto Nothing = [](TBootLoader&) {};
const TFrames CleanUpFrom19200 = {Divisor52, DisconnectFrame};

// A status byte is read as signed, so 0xA0 gives -96. Bytes that would read -5 to -1 come back as
// 0xFE (254) and 0xFB (251), keeping them apart from the codes -1 to -5 used here. A refused
// record gives -1000 minus its line number. Failures after the boot loader is entered wait 2000
// and then 3300; an encryption mismatch waits 2000 twice.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, FirmwareResult,
    testing::Values(
        // The application ignores the entry write and still answers as itself.
        TResultCase{"NoBootLoader", [](TBootLoader& b) { b.Enterable = false; }, PlainImage, -1,
                    {EntryFrame, IdentifyFrame, DisconnectFrame}, {2000}},
        TResultCase{"StatusUnanswered", [](TBootLoader& b) { b.StatusSilent = true; }, PlainImage, -2,
                    {StatusFrame, Divisor52, DisconnectFrame}, {2000, 3300}},
        TResultCase{"StatusOne", [](TBootLoader& b) { b.Status = 1; }, PlainImage, 1,
                    {StatusFrame, Divisor52, DisconnectFrame}, {2000, 3300}},
        TResultCase{"StatusNegative", [](TBootLoader& b) { b.Status = 0xA0; }, PlainImage, -96,
                    {StatusFrame, Divisor52, DisconnectFrame}, {2000, 3300}},
        // Statuses that would read as -5 to -1 are passed on as their byte value.
        TResultCase{"StatusFE", [](TBootLoader& b) { b.Status = 0xFE; }, PlainImage, 0xFE,
                    {StatusFrame, Divisor52, DisconnectFrame}, {2000, 3300}},
        TResultCase{"StatusFB", [](TBootLoader& b) { b.Status = 0xFB; }, PlainImage, 0xFB,
                    {StatusFrame, Divisor52, DisconnectFrame}, {2000, 3300}},
        TResultCase{"StartRefused", [](TBootLoader& b) { b.StartRefused = true; }, PlainImage, -3,
                    {StartFrame, StartFrame, StartFrame, StartFrame, Divisor52, DisconnectFrame}, {2000, 3300}},
        TResultCase{"PlainImageOnEncryptingEcu", [](TBootLoader& b) { b.Identity[eiMajor] |= 0x80; }, PlainImage, -5,
                    {Divisor52, Command11Frame, DisconnectFrame}, {2000, 2000}},
        TResultCase{"EncryptedImageOnPlainEcu", Nothing, Lines({EcuMarker, Record1, EndRecord}), -5,
                    {Divisor52, Command11Frame, DisconnectFrame}, {2000, 2000}},
        // Line 3 is the third record: refused on all of its nine tries.
        TResultCase{"ThirdRecordRefused", [](TBootLoader& b) { b.RefuseRecord(3, -1); },
                    Lines({Record1, Record2, Record3, EndRecord}), -1003,
                    {Record3Frame, Record3Frame, Record3Frame, Record3Frame, Record3Frame, Record3Frame, Record3Frame,
                     Record3Frame, Record3Frame, Divisor52, DisconnectFrame},
                    {2000, 3300}},
        // The skipped header counts as line 1.
        TResultCase{"LineNumberCountsSkippedLines", [](TBootLoader& b) { b.RefuseRecord(1, -1); }, PlainImage, -1002,
                    {Record1Frame, Record1Frame, Record1Frame, Record1Frame, Record1Frame, Record1Frame, Record1Frame,
                     Record1Frame, Record1Frame, Divisor52, DisconnectFrame},
                    {2000, 3300}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Firmware, ARecordRefusedEightTimesIsStillAccepted)
{
    // The second argument counts refusals: with 8, the ninth and last try is accepted.
    EditBootLoader([](TBootLoader& b) { b.RefuseRecord(2, 8); });
    const TFirmwareText image(PlainImage);
    EXPECT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);
    EXPECT_EQ(BootLoader().Records.size(), 4u);
}

struct TRefusedImage
{
    const char* Name;
    bool Hex;
    std::string Image;
    int Result;
    friend void PrintTo(const TRefusedImage& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareRefusedImage : public Firmware, public testing::WithParamInterface<TRefusedImage>
{
};

TEST_P(FirmwareRefusedImage, IsRefusedBeforeTheEcuIsTouched)
{
    const TFirmwareText image(GetParam().Image);
    const int result = GetParam().Hex ? Gas->ProgramBufferHex(image.Get(), BootSpec, 0, true)
                                      : Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true);
    EXPECT_EQ(result, GetParam().Result);
    // Each refusal comes before any frame: no traffic, no progress, and the session stays open.
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(Progress.empty());
    EXPECT_TRUE(Gas->IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Images, FirmwareRefusedImage,
    testing::Values(TRefusedImage{"EmptyBlock", false, "", -4},
                    TRefusedImage{"MarkerLineOnly", false, Lines({EcuMarker}), -4},
                    TRefusedImage{"MarkerLineOnlyUnended", false, EcuMarker, -4},
                    TRefusedImage{"LineLongerThanTheLineBuffer", false, Lines({Record1, "S1" + std::string(1100, '0')}),
                                  -1002},
                    TRefusedImage{"RecordLongerThanTheFrame", false, Lines({Record1, Record2, "S1" + std::string(400, '0')}),
                                  -1003},
                    // After the marker the lines count from the first record.
                    TRefusedImage{"LongRecordAfterMarker", false, Lines({EcuMarker, "S1" + std::string(400, '0')}), -1001},
                    TRefusedImage{"HexBadChecksum", true, Lines({":042A5000AABBCCDD74", ":020010001234A9"}), -1002},
                    TRefusedImage{"HexAddressAbove64K", true, Lines({":020000040001F9", ":042A5000AABBCCDD74"}), -1001}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Firmware, UnreadableOrUnendedFileIsEmpty)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("one-line.s19").toStdString();
    std::ofstream(path, std::ios::binary) << Record1;
    // A file yields no line for an unended single line, so it is refused as empty, with the same
    // -4 as a missing file.
    EXPECT_EQ(Gas->ProgramFileSrec(path.c_str(), BootSpec, 0, true), -4);
    EXPECT_EQ(Gas->ProgramFileHex(dir.filePath("missing.hex").toStdString().c_str(), BootSpec, 0, true), -4);
    EXPECT_TRUE(Sim.Trace().empty());
}

// ---- Kinds of boot loader -----------------------------------------------------------------------

struct TKindCase
{
    const char* Name;
    std::vector<uint8_t> Identity;
    std::string Image;
    TFrames Records;
    friend void PrintTo(const TKindCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareKind : public Firmware, public testing::WithParamInterface<TKindCase>
{
};

TEST_P(FirmwareKind, ReceivesTheRecordsMeantForIt)
{
    const auto identity = GetParam().Identity;
    // Identity byte 2 is the minor and byte 3 the major; the major's 0x80 bit marks an encrypting
    // boot loader, as PlainImageOnEncryptingEcu sets it.
    EditBootLoader([&](TBootLoader& b) { b.Identity = identity; });
    const TFirmwareText image(GetParam().Image);
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);
    EXPECT_EQ(BootLoader().Records, GetParam().Records);
}

const TBytes LowFrame = Frame("S1", {0x04, 0x7F, 0xF0, 0x11, 0x7B});

// Only the boot loader with major 0x84 takes the header. With major 0x01 or 0x81, the header and
// the record at 0x7FF0, below 0x8000, are both left out.
INSTANTIATE_TEST_SUITE_P(
    BootLoaders, FirmwareKind,
    testing::Values(
        // The marker line is never sent; the header goes to an encrypting boot loader.
        TKindCase{"EncryptingTakesTheHeader", {0x12, 3, 0x01, 0x84, 0x37, 0}, Lines({EcuMarker, Header, Record1, EndRecord}),
                  {HeaderFrame, Record1Frame, EndFrame}},
        // An early boot loader takes no header and no S1 record below 0x8000.
        TKindCase{"EarlySkipsLowAddresses", {0x12, 3, 0x00, 0x01, 0x37, 0},
                  Lines({Header, "S1047FF0117B", Record2, EndRecord}), {Record2Frame, EndFrame}},
        TKindCase{"EarlyEncrypting", {0x12, 3, 0x00, 0x81, 0x37, 0},
                  Lines({EcuMarker, Header, "S1047FF0117B", Record2, EndRecord}), {Record2Frame, EndFrame}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Speeds -------------------------------------------------------------------------------------

struct TSpeedCase
{
    const char* Name;
    std::vector<uint8_t> Identity;
    bool Switch;
    int RecordBaud;
    friend void PrintTo(const TSpeedCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareSpeed : public Firmware, public testing::WithParamInterface<TSpeedCase>
{
};

TEST_P(FirmwareSpeed, RecordsTravelAtTheSpeedTheBootLoaderSupports)
{
    const auto identity = GetParam().Identity;
    EditBootLoader([&](TBootLoader& b) { b.Identity = identity; });
    if (!GetParam().Switch)
        Gas->DisableBootBaudSwitch();
    const TFirmwareText image(Lines({Record1, EndRecord}));
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);
    const TFrames trace = Sim.Trace();
    const std::vector<int> bauds = Sim.TraceBauds();
    const auto record = std::find(trace.begin(), trace.end(), Record1Frame);
    ASSERT_NE(record, trace.end());
    EXPECT_EQ(bauds[static_cast<size_t>(record - trace.begin())], GetParam().RecordBaud);
    // The divisor is written only when records travel at 19200.
    EXPECT_EQ(BootLoader().Divisors.empty(), GetParam().RecordBaud == 9600);
    EXPECT_EQ(Gas->GetBaudIndex(), DefaultBaudIndex);
}

// Major 4 with minor 1, and major 5 with minor 0x0A, switch. Major 4 with minor 3, and major 3
// with minor 1, stay at 9600, as does any download with the switch disabled.
INSTANTIATE_TEST_SUITE_P(
    BootLoaders, FirmwareSpeed,
    testing::Values(TSpeedCase{"Supported", {0x12, 3, 0x0A, 0x05, 0x37, 0}, true, 19200},
                    TSpeedCase{"SwitchDisabled", {0x12, 3, 0x01, 0x04, 0x37, 0}, false, 9600},
                    TSpeedCase{"MinorWithoutSwitch", {0x12, 3, 0x03, 0x04, 0x37, 0}, true, 9600},
                    TSpeedCase{"MajorTooOld", {0x12, 3, 0x01, 0x03, 0x37, 0}, true, 9600}),
    [](const auto& info) { return std::string(info.param.Name); });

// A boot loader already running at a boot baud other than the port's is found by a search that
// really runs at the boot baud, and the port's speed comes back afterwards.
TEST_F(Firmware, SearchRunsAtTheBootBaudForABootLoaderAlreadyRunning)
{
    EditBootLoader([](TBootLoader& b) { b.StartBaud = 4800; });
    Sim.EnterBootLoader();
    // Boot baud index 4 stands for 4800 here, the speed the boot loader was set to start at.
    ASSERT_TRUE(Gas->SetBootBaudIndex(4));
    const TFirmwareText image(Lines({Record1, EndRecord}));
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);
    EXPECT_EQ(Sim.Trace().front(), IdentifyFrame);
    // The very first identify already goes out at 4800, so the search runs at the boot baud.
    EXPECT_EQ(Sim.TraceBauds().front(), 4800);
    EXPECT_EQ(BootLoader().Records, (TFrames{Record1Frame, EndFrame}));
    EXPECT_EQ(Gas->GetBaudIndex(), DefaultBaudIndex);
    // The boot baud index is kept, while the port's index is restored.
    EXPECT_EQ(Gas->GetBootBaudIndex(), 4);
}

TEST_F(Firmware, ApplicationIsLookedForAgainAtThePortSpeedAndRestartedAtTheBootBaud)
{
    EditBootLoader([](TBootLoader& b) { b.StartBaud = 4800; });
    ASSERT_TRUE(Gas->SetBootBaudIndex(4));
    const TFirmwareText image(Lines({Record1, EndRecord}));
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, false), 0);
    // The application hears any speed; the boot loader's identity is asked at 4800 baud.
    const TFrames trace = Sim.Trace();
    const std::vector<int> bauds = Sim.TraceBauds();
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ((TFrames(trace.begin(), trace.begin() + 4)), (TFrames{IdentifyFrame, ConnectFrame, EntryFrame, IdentifyFrame}));
    // Only the fourth frame, the boot loader's identify, is checked for 4800; the three before it
    // reach the application.
    EXPECT_EQ(bauds[3], 4800);
}

// ---- The boot-loader check ----------------------------------------------------------------------

TEST_F(Firmware, CheckBootLoaderIsTrueForStatusZero)
{
    // A status of 0 gives true and goes straight to the disconnect, with no Divisor52 and no
    // session report.
    EXPECT_TRUE(Gas->CheckBootLoader(BootSpec));
    EXPECT_EQ(Sim.Trace(),
              (TFrames{IdentifyFrame, ConnectFrame, EntryFrame, IdentifyFrame, Divisor26, StatusFrame, DisconnectFrame}));
    EXPECT_TRUE(SessionReports().empty());
    EXPECT_EQ(Gas->GetBaudIndex(), DefaultBaudIndex);
}

TEST_F(Firmware, CheckBootLoaderIsFalseForAnotherStatusAndCleansUp)
{
    EditBootLoader([](TBootLoader& b) { b.Status = 2; });
    EXPECT_FALSE(Gas->CheckBootLoader(BootSpec));
    // A non-zero status brings the same clean-up as a failed download.
    EXPECT_EQ(TraceFrom(StatusFrame), (TFrames{StatusFrame, Divisor52, DisconnectFrame}));
    ASSERT_EQ(SessionReports().size(), 1u);
    EXPECT_EQ(SessionReports()[0].first, esDisconnected);
}

TEST_F(Firmware, CheckBootLoaderSearchesWhenTheLastDownloadDid)
{
    EditBootLoader([](TBootLoader& b) { b.Enterable = false; });
    const TFirmwareText image(PlainImage);
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), -1);
    Reports.clear();
    EXPECT_FALSE(Gas->CheckBootLoader(BootSpec));
    // After the failed download, the check searches first, so the first report is a port probe
    // with value 0.
    EXPECT_EQ(Reports.front(), (std::pair<int, int>{esPortProbe, 0}));
}
