// The far ends of the tests' serial lines: the simulators in this process that answer on the other
// side of a pseudo-terminal, found by the path the host opens. A far end tells what it has done;
// the host compares that with what it wrote and read to know when nothing more is coming.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Taken in this order: the bytes from the host the far end has read and answered in full, whether
// the partners it passes bytes on to have answered it in full, and the bytes it sent to the host.
// Idle: no byte from the host is waiting or being answered.
struct TFarEndTally
{
    uint64_t Handled = 0;
    bool Quiet = true;
    uint64_t Sent = 0;
    bool Idle = true;
};

using TFarEndSource = std::function<TFarEndTally()>;

// A far end serving the line at path; the source is called from any thread until unregistered.
void RegisterFarEnd(const std::string& path, TFarEndSource source);
void UnregisterFarEnd(const std::string& path);

// The tally of the far end at path: a registered one, else the ECU simulator serving it, if any.
std::optional<TFarEndTally> FarEndTally(const std::string& path);
