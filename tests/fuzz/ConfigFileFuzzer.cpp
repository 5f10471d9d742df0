// A configuration file as it arrives by mail or on a stick: the input taken as plain text, and as
// an enciphered file, through the cipher, the INI reader and the check that guards every load.
#include "ConfigCheck.h"
#include "ConfigCipher.h"
#include "ConfigIni.h"

#include <cstddef>
#include <cstdint>

namespace {

const QByteArray Key = "fuzz-key";

void ReadEverything(const TConfigIni& ini)
{
    for (const bool second : {false, true}) {
        TConfigCheck::Check(ini, second, TConfigCheck::TSource::File);
        TConfigCheck::Check(ini, second, TConfigCheck::TSource::Builtin);
    }
    for (const char* key : {"Flag1", "Ufficiale", "DescrizAuto", "N cilindri"}) {
        ini.ReadInteger("Generale", key);
        ini.ReadBool("Generale", key);
        ini.ReadString("Generale", key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    TConfigIni plain;
    if (plain.Parse(input)) {
        ReadEverything(plain);
        // The same text saved and read again; its end is checked as a file's is.
        const QByteArray image = EncipherText(plain.Text(), Key);
        TConfigCheck::CheckEnd(image, Key);
        TConfigCheck::CheckEnd(image.left(image.size() / 2), Key);
    }
    TConfigCheck::CheckEnd(input, Key);
    TConfigIni deciphered;
    if (deciphered.Parse(DecipherText(input, Key)))
        ReadEverything(deciphered);
    TConfigIni::ParseNumber(input);
    return 0;
}
