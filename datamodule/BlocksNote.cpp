// The configuration note block of a transfer: 64 characters of six bits packed into the 48 bytes
// of the first family's parameter 27, moved one byte at a time.
#include "TransferBlocks.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int NoteParam = 27;
constexpr int NoteBytes = 48;
constexpr int NoteCharacters = 64;
constexpr uint8_t CodeOffset = 32;
// Spec flags that count all 48 bytes as one progress step. The file paths and a rejected transfer
// report with these; each byte that goes through reports with flags 0.
constexpr uint32_t WholeNoteFlags = SpecFlags(TElement::Byte, NoteBytes);

// Each group of four six-bit codes fills three bytes. Codes 1 to 3 take the low six bits of bytes
// 0 to 2, and code 0 is split two bits per byte into their top bits, lowest pair first. For codes
// {54, 1, 2, 3}, 54 is 110110, so the bytes are 0x81, 0x42, 0xC3; sixteen groups fill the 48
// bytes.
void Pack(const uint8_t (&codes)[NoteCharacters], uint8_t (&b)[NoteBytes])
{
    for (int g = 0; g < NoteCharacters / 4; ++g) {
        const uint8_t* c = codes + 4 * g;
        b[3 * g] = static_cast<uint8_t>((c[0] & 3) << 6 | (c[1] & 0x3f));
        b[3 * g + 1] = static_cast<uint8_t>(((c[0] >> 2) & 3) << 6 | (c[2] & 0x3f));
        b[3 * g + 2] = static_cast<uint8_t>(((c[0] >> 4) & 3) << 6 | (c[3] & 0x3f));
    }
}

// Reverses Pack. The top two bits of bytes 2, 1 and 0 rebuild code 0 from its high pair down, and
// each code plus 32 becomes a character. text needs room for 65 characters, since index 64 gets
// the terminator.
void Unpack(const uint8_t (&b)[NoteBytes], char* text)
{
    for (int g = 0; g < NoteCharacters / 4; ++g) {
        const uint8_t* p = b + 3 * g;
        const uint8_t c[4] = {static_cast<uint8_t>(((p[2] >> 6) & 3) << 4 | ((p[1] >> 6) & 3) << 2 | ((p[0] >> 6) & 3)),
                              static_cast<uint8_t>(p[0] & 0x3f), static_cast<uint8_t>(p[1] & 0x3f),
                              static_cast<uint8_t>(p[2] & 0x3f)};
        for (int k = 0; k < 4; ++k)
            text[4 * g + k] = static_cast<char>(c[k] + CodeOffset);
    }
    text[NoteCharacters] = 0;
}

void Report(TStreamDati& d, uint32_t flags, const TTransferRun& run)
{
    d.AddTransferProgress(static_cast<int>(TStreamDati::Spec(NoteParam, flags)), d.TransferGrandTotal, run.Progress);
}

// Reads the 48 bytes one index at a time. On the first rejected byte it reports the whole block
// and stops; the bytes not read stay 0, which Unpack turns into character 32, a space.
void ReadNote(TStreamDati& d, const TTransferRun& run)
{
    ComSerGas* p = d.Protocol();
    const ParamSpec spec = TStreamDati::Spec(NoteParam);
    uint8_t b[NoteBytes] = {};
    for (int i = 0; i < NoteBytes; ++i) {
        int value = 0; // one byte travels; only its low eight bits are kept
        p->ReadParamAt(spec, &value, i);
        if (p->GetErrorFlags() & efEcuRejected) {
            Report(d, WholeNoteFlags, run);
            break;
        }
        CheckReadFlags(d);
        b[i] = static_cast<uint8_t>(value);
        Report(d, 0, run);
    }
    Unpack(b, d.NoteConfig);
}

// Characters become codes by subtracting 32. Positions past the end of the text stay code 0, and
// Pack keeps only six bits of each code.
void WriteNote(TStreamDati& d, const TTransferRun& run)
{
    ComSerGas* p = d.Protocol();
    const ParamSpec spec = TStreamDati::Spec(NoteParam);
    uint8_t codes[NoteCharacters] = {};
    const size_t length = strnlen(d.NoteConfig, NoteCharacters);
    for (size_t i = 0; i < length; ++i)
        codes[i] = static_cast<uint8_t>(static_cast<uint8_t>(d.NoteConfig[i]) - CodeOffset);
    uint8_t b[NoteBytes] = {};
    Pack(codes, b);
    for (int i = 0; i < NoteBytes; ++i) {
        p->WriteParamAt(spec, i, b[i]);
        // A rejection aborts only while connected: it empties the cached note and reports the
        // whole block. Off line the loop goes on through all 48 bytes.
        if ((p->GetErrorFlags() & efEcuRejected) && p->IsConnected()) {
            d.NoteConfig[0] = 0;
            Report(d, WholeNoteFlags, run);
            return;
        }
        CheckWriteFlags(d);
        Report(d, 0, run);
    }
}

// Reports its own progress, only in the directions that run.
void MoveNote(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    if (!BlockSelected(d, block, run))
        return;
    if (run.Mode & (TStreamDati::tmLoadFile | TStreamDati::tmLoadContainer)) {
        // Cleared first, so nothing of the previous note is left past what the file read puts in.
        std::fill(std::begin(d.NoteConfig), std::end(d.NoteConfig), 0);
        d.IniReadString(d.NoteConfig, "NoteConfig", "Generale", NoteCharacters + 1);
        Report(d, WholeNoteFlags, run);
    }
    // The steps run in this order. A run that both loads and writes sends the file's note, and one
    // that reads and saves stores the ECU's note.
    if (run.Mode & TStreamDati::tmReadEcu)
        ReadNote(d, run);
    if (run.Mode & TStreamDati::tmSaveFile) {
        d.IniWriteString(d.NoteConfig, "NoteConfig", "Generale");
        Report(d, WholeNoteFlags, run);
    }
    if (run.Mode & TStreamDati::tmWriteEcu)
        WriteNote(d, run);
}

} // namespace

// One block, for the ECU group and the first family, moved entirely by MoveNote.
std::vector<TTransferBlock> NoteBlocks()
{
    return {{.Mask = TStreamDati::grEcu, .Family = TBlockFamily::First, .Param = NoteParam, .Custom = MoveNote}};
}
