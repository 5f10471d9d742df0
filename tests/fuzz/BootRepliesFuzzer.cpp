// What the ECU's boot loader answers while a firmware image goes down: entry, speed switch,
// status, every record frame and the end, each reply taken from the input.
#include "FuzzServices.h"
#include "ProtoGas.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The line speed is given as an index, and BootSpec is passed to each programming call and to the
// boot-loader check.
constexpr int LineBaudIndex = 5;
constexpr int BootSpec = 2;

// Two small images of the same kind of content, one in S-records and one in Intel HEX. The input's
// first byte chooses between them.
const std::string Srecords = "S00600004844521B\r\nS107123401020304A8\r\nS1058000AABB15\r\nS9030000FC\r\n";
const std::string IntelHex = ":0400000001020304F2\r\n:02001000AABB89\r\n:00000001FF\r\n";

// Builds a FirmwareBlock header with the text right after it and Length set to the text's size,
// all in one buffer.
std::vector<uint8_t> Block(const std::string& text)
{
    std::vector<uint8_t> storage(sizeof(FirmwareBlock) + text.size());
    reinterpret_cast<FirmwareBlock*>(storage.data())->Length = static_cast<int32_t>(text.size());
    std::memcpy(storage.data() + sizeof(FirmwareBlock), text.data(), text.size());
    return storage;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte holds the choices, so an empty input has nothing to run.
    if (size == 0)
        return 0;
    // Bit 0 picks HEX over S-records and bit 1 turns on the boot speed switch. The remaining bytes
    // feed every reply, and echo makes each frame written come back first.
    const bool hex = data[0] & 1;
    TFuzzServices services(data + 1, size - 1, true);
    TProtoGas gas(LineBaudIndex);
    gas.SetRetries(1);
    gas.EnableQuietMode();
    if (data[0] & 2)
        gas.EnableBootBaudSwitch();
    uint8_t identity[EcuIdentitySize] = {};
    // Without an interface no boot exchange can start.
    if (!gas.FindInterface(identity))
        return 0;
    const std::vector<uint8_t> image = Block(hex ? IntelHex : Srecords);
    const auto* block = reinterpret_cast<const FirmwareBlock*>(image.data());
    if (hex)
        gas.ProgramBufferHex(block, BootSpec, 0, true);
    else
        gas.ProgramBufferSrec(block, BootSpec, 0, true);
    gas.CheckBootLoader(BootSpec);
    return 0;
}
