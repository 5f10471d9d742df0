/*
 * Implements the fake backend: while it lives it is the installed serial backend, and every line
 * it opens shares its one TFakeSerialState. Setter, purge, flush, break and modem-line calls
 * append a text event to State.Events, reads drain State.Input and writes append to State.Output.
 * The Reject and Fail flags make chosen calls report failure. Tests collect the events with
 * TakeEvents, which empties the list.
 */
#include "FakeSerialBackend.h"

#include "Clock.h"

#include <algorithm>

namespace {

// Joins the five fields in declaration order, e.g. {40, 20, 80, 20, 20} becomes "40/20/80/20/20",
// the form the tests compare against.
std::string Text(const TSerialTimeouts& t)
{
    return std::to_string(t.ReadInterval) + "/" + std::to_string(t.ReadTotalMultiplier) + "/"
        + std::to_string(t.ReadTotalConstant) + "/" + std::to_string(t.WriteTotalMultiplier) + "/"
        + std::to_string(t.WriteTotalConstant);
}

class TFakeSerialLine : public TSerialLine
{
public:
    explicit TFakeSerialLine(TFakeSerialState& state) : State(state) {}
    // Logging "close" lets tests check that time-outs are restored before the line goes.
    ~TFakeSerialLine() override { State.Events.push_back("close"); }

    bool GetSettings(TSerialSettings& settings) override
    {
        settings = State.Settings;
        return true;
    }
    bool SetSettings(const TSerialSettings& s) override
    {
        // The event is logged before the reject check, so a refused set-up still shows; on
        // rejection State.Settings keeps its old value. Parity is appended as a character, giving
        // "8n1".
        State.Events.push_back("settings " + std::to_string(s.Rate) + " " + std::to_string(s.DataBits) + s.Parity
                               + std::to_string(s.StopBits) + " dtr " + std::to_string(s.DtrControl) + " rts "
                               + std::to_string(s.RtsControl));
        if (State.RejectSettings)
            return false;
        State.Settings = s;
        return true;
    }
    bool GetTimeouts(TSerialTimeouts& timeouts) override
    {
        timeouts = State.Timeouts;
        return true;
    }
    bool SetTimeouts(const TSerialTimeouts& timeouts) override
    {
        State.Events.push_back("timeouts " + Text(timeouts));
        if (State.RejectTimeouts)
            return false;
        State.Timeouts = timeouts;
        return true;
    }
    // Records nothing and always succeeds.
    bool SetQueueSizes(unsigned, unsigned) override { return true; }
    bool Purge() override
    {
        State.Events.push_back("purge");
        State.Input.clear();
        return true;
    }
    bool Read(uint8_t* buf, unsigned len, unsigned& got) override
    {
        // Records the time-outs in force at every call, even one that finds no input. Read never
        // waits: it takes up to len queued bytes and reports success even when got is short.
        State.ReadTimeouts.push_back(State.Timeouts);
        got = std::min<unsigned>(len, static_cast<unsigned>(State.Input.size()));
        std::copy_n(State.Input.begin(), got, buf);
        State.Input.erase(State.Input.begin(), State.Input.begin() + got);
        return true;
    }
    bool Write(const uint8_t* buf, unsigned len, unsigned& written) override
    {
        // WriteLimit simulates a short write; with FailWrite set the bytes are still stored but
        // the call reports failure.
        written = std::min(len, State.WriteLimit);
        State.Output.insert(State.Output.end(), buf, buf + written);
        return !State.FailWrite;
    }
    bool SetDtr(bool on) override { return Line("dtr", on); }
    bool SetRts(bool on) override { return Line("rts", on); }
    bool GetCts(bool& on) override
    {
        on = State.Cts;
        return true;
    }
    bool FlushOutput() override
    {
        State.Events.push_back("flush");
        return true;
    }
    bool SetBreak(bool on) override
    {
        // The tick stamp lets a test on a fake clock measure how long the break was held.
        State.Events.push_back(std::string(on ? "break on @" : "break off @") + std::to_string(GetTickCount()));
        return true;
    }
    int InputCount() override { return static_cast<int>(State.Input.size()); }

private:
    // The event is logged even when LinesAccepted refuses the change.
    bool Line(const char* name, bool on)
    {
        State.Events.push_back(std::string(name) + (on ? " 1" : " 0"));
        return State.LinesAccepted;
    }

    TFakeSerialState& State;
};

} // namespace

// SetSerialBackend hands back the backend it replaced, and the destructor reinstalls it, so fakes
// must end in reverse order of creation.
TFakeSerialBackend::TFakeSerialBackend() : Previous(SetSerialBackend(this)) {}

TFakeSerialBackend::~TFakeSerialBackend()
{
    SetSerialBackend(Previous);
}

std::unique_ptr<TSerialLine> TFakeSerialBackend::Open(const std::string& path)
{
    // An empty path opens nothing and leaves OpenedPath and Opens unchanged.
    if (path.empty())
        return nullptr;
    State.OpenedPath = path;
    ++State.Opens;
    // The line keeps a reference to State, so it must not outlive the backend.
    return std::make_unique<TFakeSerialLine>(State);
}

std::vector<std::string> TFakeSerialBackend::TakeEvents()
{
    std::vector<std::string> events;
    events.swap(State.Events);
    return events;
}
