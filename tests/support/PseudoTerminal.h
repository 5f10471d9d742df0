// A pseudo-terminal pair for serial tests: the slave stands in for a serial port at a chosen COM
// index (through VORNC_SERIAL_PORTS), the test plays the far end on the master side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <termios.h>

class TPseudoTerminal
{
public:
    TPseudoTerminal();
    // Closes both sides and puts VORNC_SERIAL_PORTS back as it was.
    ~TPseudoTerminal();

    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    bool IsOpen() const { return Master >= 0; }
    const std::string& SlavePath() const { return Slave; }

    // Maps COM index `index` to the slave; lower indices map to no port.
    void ExposeAt(int index);

    bool WriteMaster(const std::vector<uint8_t>& bytes);
    // What arrives on the master within timeoutMs, up to max bytes (returns early once max arrived).
    std::vector<uint8_t> ReadMaster(size_t max, int timeoutMs);
    // Bytes already waiting on the master side, read without waiting.
    std::vector<uint8_t> DrainMaster() { return ReadMaster(4096, 0); }

    // The line speed the slave was set to, as the master sees it.
    speed_t SlaveSpeed() const;

private:
    int Master = -1;
    int SlaveKeeper = -1; // keeps the slave side alive while the port under test is closed
    std::string Slave;
    std::optional<std::string> SavedPorts;
};
