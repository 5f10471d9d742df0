/*
 * Reads an image file byte by byte; its size, measured once when the file is opened, lets Progress
 * report the share of bytes consumed.
 */
#include "FileLineSource.h"

#include <algorithm>

TFileLineSource::TFileLineSource(const char* fileName)
{
    if (!fileName)
        return;
    File.open(fileName, std::ios::binary);
    if (!File)
        return;
    File.seekg(0, std::ios::end);
    const std::streamoff size = File.tellg();
    File.seekg(0, std::ios::beg);
    // If opening, seeking or tellg fails, Size stays 0 and IsReady reports false.
    Size = File ? std::max<std::streamoff>(size, 0) : 0;
}

void TFileLineSource::Rewind()
{
    // The end-of-file state must be cleared before seekg can move the stream back to the start.
    File.clear();
    File.seekg(0, std::ios::beg);
    Position = 0;
    AtEnd = false;
}

TFirmwareLineSource::TRead TFileLineSource::Read(std::string& line)
{
    if (AtEnd || Size <= 0)
        return TRead::Exhausted;
    line.clear();
    for (;;) {
        const int c = File.get();
        if (c == std::char_traits<char>::eof()) {
            AtEnd = true;
            // Position jumps to Size so that Progress reads 100 once the end is reached.
            Position = Size;
            return TRead::EndRead;
        }
        ++Position;
        if (c == '\n')
            return TRead::Line;
        // A line longer than MaxLineLength returns TooLong with the extra byte already consumed,
        // and the rest of that line comes back as the next line.
        if (static_cast<int>(line.size()) == MaxLineLength)
            return TRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

int TFileLineSource::Progress() const
{
    if (Size <= 0)
        return 0;
    return static_cast<int>(std::min(Position, Size) * 100 / Size);
}
