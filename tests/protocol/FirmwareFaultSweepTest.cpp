// A line fault at every frame of a firmware download through the boot loader: the line dropped,
// the ECU silent or busy past every try, one reply garbled. A download struck before its last
// record ends with a failure code, one reported done holds the whole image, and once the line is
// back the boot loader is entered again and takes the whole image.
#include "EcuLinkFixture.h"
#include "FirmwareText.h"
#include "LineFault.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int BootSpec = 2;
constexpr int RecordCount = 3;
// The most sendings of one request in a download: a record is tried nine times.
constexpr int FaultSpan = 9;

// An S1 record of four data bytes at address.
std::string Record(unsigned address, unsigned seed)
{
    const unsigned bytes[] = {7, address >> 8 & 0xFF, address & 0xFF, seed & 0xFF, (seed + 1) & 0xFF,
                              (seed + 2) & 0xFF, (seed + 3) & 0xFF};
    std::string line = "S1";
    unsigned sum = 0;
    char hex[3];
    for (unsigned b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
        sum += b;
    }
    std::snprintf(hex, sizeof hex, "%02X", ~sum & 0xFF);
    return line + hex;
}

// A plain image: records at spread addresses and the end record.
std::string Image()
{
    std::string text;
    for (unsigned i = 0; i < RecordCount; ++i)
        text += Record(0x8000 + 0x100 * i, 0x11 * (i + 1)) + "\r\n";
    return text + "S9030000FC\r\n";
}

} // namespace

class FirmwareFaultSweep : public TEcuLinkFixture, public testing::WithParamInterface<TLineFault>
{
protected:
    void SetUp() override
    {
        TEcuLinkFixture::SetUp();
        // A boot loader that supports the faster programming speed.
        Sim.Edit([](TEcuModel& ecu) { ecu.BootLoader.Identity = {0x12, EcuTypeBootLoader, 0x01, 0x04, 0x37, 0x00}; });
        Gas->SetProgramTimeout(ShortReplyTimeout);
        Gas->SetReplyTimeout(5);
        ASSERT_NO_FATAL_FAILURE(Connect());
    }

    // What the boot loader holds, forgetting it.
    std::map<uint32_t, uint8_t> TakeImage()
    {
        std::map<uint32_t, uint8_t> image;
        Sim.Edit([&](TEcuModel& ecu) {
            image = std::move(ecu.BootLoader.Image);
            ecu.BootLoader.Image.clear();
            ecu.BootLoader.Records.clear();
        });
        return image;
    }

    // The application runs again, with a session open as before a download.
    void RestartApplication()
    {
        Sim.Edit([](TEcuModel& ecu) {
            ecu.InBootLoader = false;
            ecu.BootLoader.Restart();
        });
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
};

TEST_P(FirmwareFaultSweep, EveryFrameOfADownload)
{
    const TLineFault fault = GetParam();
    const TFirmwareText image(Image());
    ASSERT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0);
    const auto trace = Sim.Trace();
    const auto whole = TakeImage();
    ASSERT_EQ(whole.size(), 4u * RecordCount);
    const int lastRecord = static_cast<int>(trace.size()) - 2; // the end record, before the disconnect
    ASSERT_EQ(trace[size_t(lastRecord)].at(1), '9');

    for (int n = 0; n < static_cast<int>(trace.size()); ++n) {
        SCOPED_TRACE(testing::Message() << LineFaultName(fault) << " at frame " << n << " of " << trace.size());
        RestartApplication();
        ArmLineFault(Sim, fault, n, FaultSpan);
        const int result = Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true);
        if (n <= lastRecord && fault != TLineFault::GarbledReply) {
            EXPECT_NE(result, 0);
        }
        if (result == 0) {
            EXPECT_EQ(TakeImage(), whole) << "a download reported done without the whole image";
        }

        Sim.RestoreLine();
        Sim.ClearFaults();
        TakeImage();
        EXPECT_EQ(Gas->ProgramBufferSrec(image.Get(), BootSpec, 0, true), 0) << "the download tried again";
        EXPECT_EQ(TakeImage(), whole);
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FirmwareFaultSweep, EveryLineFault(), LineFaultTestName);
