// Misbehaviour on demand: each fault covers the next n request frames, counted as they arrive,
// except the over-long array replies (until changed) and the dropped line (until restored). The
// counted faults can be put off by a number of frames, to strike a chosen frame of a long run.
#pragma once

#include <cstddef>
#include <cstdint>

// What happens to one request frame.
struct TFrameFaults
{
    bool Silent = false;       // no reply (the echo still comes: the interface is on the host side)
    bool Busy = false;         // a busy reply instead of the answer
    bool Reject = false;       // an error reply with RejectDetail instead of the answer
    uint8_t RejectDetail = 0;
    bool BadChecksum = false;  // the reply's checksum byte is wrong
    bool GarbleEcho = false;   // the echo of the frame's last byte differs
};

class TFaultPlan
{
public:
    void InjectSilence(int frames) { Silence = frames; }
    void InjectBusy(int frames) { Busy = frames; }
    void InjectReject(uint8_t detail, int frames)
    {
        RejectDetail = detail;
        Reject = frames;
    }
    void InjectBadChecksum(int frames) { BadChecksum = frames; }
    void GarbleEcho(int frames) { Garble = frames; }
    // The counted faults (silence, busy, reject, bad checksum, garbled echo) begin only after this
    // many more frames have been answered as usual.
    void DelayFaults(int frames) { Delay = frames; }
    void OverlongArrayReply(size_t extraBytes) { ArrayExtra = extraBytes; }
    // After this many more frames the line is dead: frames are still echoed, never answered.
    void DropLineAfter(int frames) { DropAfter = frames; }
    void RestoreLine() { DropAfter = -1; }
    void Clear() { *this = TFaultPlan(); }

    size_t ArrayExtraBytes() const { return ArrayExtra; }
    bool LineDropped() const { return DropAfter == 0; }

    // The faults of the frame that just arrived; uses up one frame of every counted fault.
    TFrameFaults NextFrame();

private:
    int Silence = 0;
    int Busy = 0;
    int Reject = 0;
    uint8_t RejectDetail = 0;
    int BadChecksum = 0;
    int Garble = 0;
    int Delay = 0;
    size_t ArrayExtra = 0;
    int DropAfter = -1;
};
