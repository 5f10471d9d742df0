// The lines of a firmware image, one at a time, with the share of the image taken so far.
#pragma once

#include <string>

class TFirmwareLineSource
{
public:
    virtual ~TFirmwareLineSource() = default;

    // The line buffer holds at most this many characters.
    static constexpr int MaxLineLength = 1023;

    enum class TRead {
        Line,      // a line was read into the argument
        EndRead,   // this read reached the end; what it found is not a line
        Exhausted, // nothing was left to read
        TooLong,   // the line does not fit the line buffer
    };

    // False when the image cannot be read or holds no text.
    virtual bool IsReady() const = 0;
    virtual TRead Read(std::string& line) = 0;
    // Percentage of the image taken so far, 0 to 100.
    virtual int Progress() const = 0;
    // Back to the first line.
    virtual void Rewind() = 0;
};
