// Texts kept with the configuration: the configuration name in the ECU's header (parameter 53),
// the note packed six bits a character into parameter 27, and the vehicle record kept in the
// file only.
#include "StreamDati.h"

#include "WindowMessage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int HeaderParam = 53;
constexpr int NameElement = 2;
constexpr int NameSize = 28;
constexpr int NoteParam = 27;
constexpr int NoteCharacters = 64;
constexpr int NoteBytes = 48;
constexpr int CodeOffset = 32;

} // namespace

const char* TStreamDati::GetConfigName()
{
    for (int i = 0; i < NameSize; ++i)
        ConfigNameText[i] = static_cast<char>(ConfigHeader[NameElement + i]);
    ConfigNameText[NameSize] = 0;
    return ConfigNameText;
}

void TStreamDati::SetConfigName(const char* text)
{
    const int n = text ? static_cast<int>(strnlen(text, NameSize)) : 0;
    const ParamSpec spec = Spec(HeaderParam);
    auto write = [&](int element, int value) {
        return !WriteThrough || WriteToEcu([&](ComSerGas& p, int r) { return p.WriteParamAt(spec, element, r); },
                                           value);
    };
    for (int i = 0; i < n; ++i) {
        if (!write(NameElement + i, static_cast<signed char>(text[i])))
            return;
    }
    for (int i = 0; i < n; ++i)
        ConfigHeader[NameElement + i] = static_cast<signed char>(text[i]);
    for (int i = n; i < NameSize; ++i) {
        if (!write(NameElement + i, 0))
            return;
    }
    std::fill(ConfigHeader + NameElement + n, ConfigHeader + NameElement + NameSize, 0);
    PostWindowMessage(MainWindow, WM_ECU_STATUS, 0, esConfigName);
    SetModified();
    if (IsOfficialConfig())
        SetOfficialConfig(false);
}

namespace {

// Four 6-bit codes c0..c3 go into three bytes: each byte carries one of c1..c3 in its low six bits
// and two bits of c0 in its top two.
void PackNote(const char* text, uint8_t (&packed)[NoteBytes])
{
    uint8_t codes[NoteCharacters] = {};
    const size_t length = text ? strnlen(text, NoteCharacters) : 0;
    for (size_t i = 0; i < length; ++i)
        codes[i] = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) - CodeOffset);
    for (int g = 0; g < NoteCharacters / 4; ++g) {
        const uint8_t* c = codes + 4 * g;
        packed[3 * g] = static_cast<uint8_t>((c[0] & 0x03) << 6 | (c[1] & 0x3F));
        packed[3 * g + 1] = static_cast<uint8_t>((c[0] & 0x0C) << 4 | (c[2] & 0x3F));
        packed[3 * g + 2] = static_cast<uint8_t>((c[0] & 0x30) << 2 | (c[3] & 0x3F));
    }
}

} // namespace

// The note is the first family's parameter 27; the second family keeps no note there.
void TStreamDati::SetNoteConfig(const char* text)
{
    if (SecondFamily)
        return;
    uint8_t packed[NoteBytes] = {};
    PackNote(text, packed);
    const ParamSpec spec = Spec(NoteParam);
    for (int i = 0; i < NoteBytes; ++i) {
        const bool written =
            !WriteThrough ||
            WriteToEcu([&](ComSerGas& p, int r) { return p.WriteParamAt(spec, i, r); }, packed[i]);
        if (!written)
            return;
    }
    const size_t length = text ? strnlen(text, NoteCharacters) : 0;
    std::fill(std::begin(NoteConfig), std::end(NoteConfig), 0);
    std::copy_n(text ? text : "", length, NoteConfig);
    SetModified();
    if (IsOfficialConfig())
        SetOfficialConfig(false);
}

void TStreamDati::SetVehicleText(int kind, const char* text)
{
    auto copy = [text](char* field, size_t size) {
        const size_t length = text ? strnlen(text, size - 1) : 0;
        std::fill(field, field + size, 0);
        std::copy_n(text ? text : "", length, field);
    };
    switch (kind) {
    case 1: copy(DescrizAuto, sizeof DescrizAuto); break;
    case 2: copy(Euro, sizeof Euro); break;
    case 3: copy(Motore, sizeof Motore); break;
    case 4: copy(Centralina, sizeof Centralina); break;
    case 5: copy(Cambio, sizeof Cambio); break;
    default: break;
    }
    SetModified();
    if (IsOfficialConfig())
        SetOfficialConfig(false);
}
