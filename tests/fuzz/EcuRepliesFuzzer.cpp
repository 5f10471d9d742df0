// What an ECU answers, through the serial transport and the frame layer: the search, the session
// and every kind of request, each reply taken from the input.
#include "FuzzServices.h"
#include "ProtoGas.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int LineBaudIndex = 5;
constexpr ParamSpec Scalar = 3;
constexpr ParamSpec Word = 3 | psWord;
// The low bits are 4, with the array, word and signed flags and a count of 12 shifted into place.
// Map uses 84 with a count of 12.
constexpr ParamSpec SignedWords = 4 | psArray | psWord | psSigned | (12 << psCountShift);
constexpr ParamSpec Bytes = 5 | psArray | (30 << psCountShift);
constexpr ParamSpec Map = 84 | psArray | (12 << psCountShift);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // With echo on, each frame the protocol writes is read back before the input's bytes, as on a
    // line that echoes.
    TFuzzServices services(data, size, true);
    TProtoGas gas(LineBaudIndex);
    gas.SetRetries(1);
    gas.EnableQuietMode();
    uint8_t identity[EcuIdentitySize] = {};
    // No interface found means there is no session to exercise.
    if (!gas.FindInterface(identity))
        return 0;
    gas.Connect();
    // 256 entries cover every count used by the specs above.
    std::array<int, 256> values{};
    for (const ParamSpec spec : {Scalar, Word, SignedWords, Bytes}) {
        gas.ReadParam(spec, values.data());
        gas.ReadParamAt(spec, values.data(), 2);
    }
    gas.ReadParamAt(Map, values.data(), 11);
    gas.ReadParamAt2(SignedWords, values.data(), 1, 2);
    std::array<uint8_t, 256> block{};
    // The length is passed in and may be changed by ReadBlock through the pointer.
    int length = 30;
    gas.ReadBlock(1, block.data(), &length);
    gas.ReadMemory(0, 0x1234, values.data());
    gas.GetParamSize(5, 1);
    gas.GetParamSize(84, 2);
    uint8_t command[5] = {};
    int commandLength = 1;
    gas.SendCommand(4, command, &commandLength, 2);
    gas.WriteParam(Word, 0x1234);
    gas.WriteParamArray(SignedWords, values.data());
    gas.WriteParamAt(Bytes, 3, 7);
    gas.WriteParamArrayAt(Map, values.data(), 2);
    gas.WaitParamReady(Scalar, 200);
    gas.Disconnect();
    return 0;
}
