#include "BlockLineSource.h"

#include <algorithm>

namespace {
constexpr int LineBreakLength = 2; // CR LF
}

TBlockLineSource::TBlockLineSource(const FirmwareBlock* block)
{
    if (block && block->Length > 0) {
        Text = block->Text();
        Length = block->Length;
    }
}

// A line runs up to the next CR or the end of the text; the CR and the character after it are
// passed over.
TFirmwareLineSource::TRead TBlockLineSource::Read(std::string& line)
{
    if (Offset >= Length)
        return TRead::Exhausted;
    const char* begin = Text + Offset;
    const char* end = std::find(begin, Text + Length, '\r');
    if (end - begin > MaxLineLength)
        return TRead::TooLong;
    line.assign(begin, end);
    Offset = (end - Text) + LineBreakLength;
    return TRead::Line;
}

// A last line without its line break still ends at 100.
int TBlockLineSource::Progress() const
{
    if (Length <= 0)
        return 0;
    return static_cast<int>(std::min(Offset, Length) * 100 / Length);
}
