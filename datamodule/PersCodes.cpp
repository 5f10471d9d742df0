#include "PersCodes.h"

#include "ResourceFunctions.h"

#include <array>
#include <cstring>
#include <map>

uint32_t ParamIdTable[256];

namespace {

std::map<unsigned, std::string> PersCodes;

// Asks the library for one code text. The buffer leaves the library room beyond the agreed 12
// bytes, and only the agreed length is kept, so an over-long text can neither overrun nor leak in.
std::string AskPersCode(unsigned bit)
{
    std::array<char, 256> buffer{};
    if (ResourceFunctionTable.GetPersCode)
        ResourceFunctionTable.GetPersCode(buffer.data(), static_cast<int>(bit));
    buffer.back() = 0;
    return std::string(buffer.data(), strnlen(buffer.data(), PersCodeLength));
}

} // namespace

void InitPersCodes()
{
    for (unsigned bit : {0x800000u, 0x20u, 0x200u, 0x1000u, 0x2000u, 0x4000u, 0x8000u, 0x10000u, 0x20000u, 0x4000000u})
        PersCodes[bit] = AskPersCode(bit);
    for (uint32_t i = 0; i < 256; ++i)
        ParamIdTable[i] = i;
}

std::string GetPersCodeText(unsigned bit)
{
    const auto found = PersCodes.find(bit);
    return found == PersCodes.end() ? std::string() : found->second;
}

std::string GetPersCode20() { return GetPersCodeText(0x20); }
std::string GetPersCode200() { return GetPersCodeText(0x200); }
std::string GetPersCode1000() { return GetPersCodeText(0x1000); }
std::string GetPersCode2000() { return GetPersCodeText(0x2000); }
std::string GetPersCode4000() { return GetPersCodeText(0x4000); }
std::string GetPersCode8000() { return GetPersCodeText(0x8000); }
std::string GetPersCode10000() { return GetPersCodeText(0x10000); }
std::string GetPersCode20000() { return GetPersCodeText(0x20000); }
std::string GetPersCode800000() { return GetPersCodeText(0x800000); }
std::string GetPersCode4000000() { return GetPersCodeText(0x4000000); }

bool HasPersFeature(const std::string& code)
{
    return ResourceFunctionTable.GetPersData && (ResourceFunctionTable.GetPersData(code.c_str()) & 0xFF) != 0;
}
