// The ECU's boot loader. The application restarts into it when its entry parameter is written
// with all bits set; it then answers the identity with type 3, takes a speed divisor (and from
// then on listens only at that speed), reports its status and state, starts programming on the
// bare start frame and takes S-record frames, whose data it keeps by address; an accepted end
// record (S7, S8 or S9) completes the download. What it answers can be set for every result a
// download can end with.
#pragma once

#include "RequestParser.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class TBootLoader
{
public:
    // The reply to one frame heard at the speed the boot loader listens at (empty: none).
    std::vector<uint8_t> Answer(const TEcuRequest& request);

    // Back to its starting speed with no programming under way, as after a restart.
    void Restart();
    // The speed it listens at, in baud.
    int Baud() const { return LineBaud; }
    bool Started() const { return Programming; }
    // True once after an end record was accepted: the ECU then starts the new firmware.
    bool TakeCompleted() { return std::exchange(Completed, false); }

    // Settings.
    // customer, 3, minor, major (bit 7: takes encrypted images), ECU type, spare. Minor 1 with
    // major 4 supports the faster programming speed.
    std::vector<uint8_t> Identity{0x01, 0x03, 0x01, 0x04, 0x10, 0x00};
    int StartBaud = 9600;
    uint8_t EntryParam = 2;    // written with all bits set, it makes the application restart here
    bool Enterable = true;     // false: the application ignores the entry write
    uint8_t Status = 0;        // answer to the status request
    bool StatusSilent = false; // the status request gets no answer
    uint8_t State = 0xAC;      // answer to the state request
    bool StartRefused = false;
    // The record at this position (1 = the first record after the start) is refused this many
    // times before it is accepted; -1 refuses it for good.
    void RefuseRecord(int position, int times);

    // What it received.
    std::vector<std::vector<uint8_t>> Records; // the accepted record frames, in order
    std::map<uint32_t, uint8_t> Image;         // the data bytes of the accepted records
    std::vector<int> Divisors;                 // every speed divisor it took

    static constexpr uint8_t RecordAccepted = 0xA7;
    static constexpr uint8_t RecordRefused = 0xE0;
    static constexpr uint8_t ControlCommand11 = 11;

private:
    std::vector<uint8_t> Command(const TEcuRequest& r);
    std::vector<uint8_t> Divisor(const TEcuRequest& r);
    std::vector<uint8_t> Start();
    std::vector<uint8_t> Record(const TEcuRequest& r);
    void Store(const TEcuRequest& r);

    int LineBaud = 9600;
    bool Programming = false;
    bool Completed = false;
    int RefusedPosition = 0;
    int RefusalsLeft = 0;
};
