// The simulator's end of a pseudo-terminal. The host opens the slave side as a serial port; the
// speed it sets there is what paced output runs at.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class TPtyPort
{
public:
    TPtyPort() = default;
    ~TPtyPort();
    TPtyPort(const TPtyPort&) = delete;
    TPtyPort& operator=(const TPtyPort&) = delete;

    // Creates the pseudo-terminal in raw mode at 9600 baud.
    bool Open();
    void Close();

    int Fd() const { return Master; }
    const std::string& SlavePath() const { return Path; }

    // The line speed the slave side set, in baud.
    int Baud() const;

    // Whatever is waiting, up to capacity bytes; 0 when nothing is.
    size_t Read(uint8_t* buffer, size_t capacity);
    // Writes all bytes; paced, each byte leaves after the 10 bit times it takes on the line, and
    // bytes written while earlier ones are still on the line queue behind them.
    void Write(const uint8_t* bytes, size_t count, bool paced);

private:
    void WriteAll(const uint8_t* bytes, size_t count);

    int Master = -1;
    std::string Path;
    std::chrono::steady_clock::time_point LineFreeAt; // when the last paced byte has left
};
