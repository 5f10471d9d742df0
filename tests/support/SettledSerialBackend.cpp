/*
 * Wraps each opened serial line whose path has a registered far end in TSettledLine. Settings,
 * control lines and writes go straight to the real line, while reads, purges and input counts go
 * through a TFarEndLink. The link is handed a pull function that sets the inner line's read
 * time-outs to one given wait and reads once, so the link decides how long each read waits. The
 * backend installs itself on construction and puts back the previous one on destruction.
 */
#include "SettledSerialBackend.h"

#include "FarEndLink.h"
#include "SerialPort.h"

namespace {

// A termios line whose reads, purges and input counts wait for the far end to settle.
class TSettledLine : public TSerialLine
{
public:
    TSettledLine(std::unique_ptr<TSerialLine> inner, std::unique_ptr<TFarEndLink> link)
        : Inner(std::move(inner)), Link(std::move(link))
    {
        // The time-outs reported to callers start as the inner line's own.
        Inner->GetTimeouts(Timeouts);
    }

    bool GetSettings(TSerialSettings& settings) override { return Inner->GetSettings(settings); }
    bool SetSettings(const TSerialSettings& settings) override { return Inner->SetSettings(settings); }
    bool SetQueueSizes(unsigned input, unsigned output) override { return Inner->SetQueueSizes(input, output); }

    bool GetTimeouts(TSerialTimeouts& timeouts) override
    {
        timeouts = Timeouts;
        return true;
    }

    // The read time-outs are kept for GetTimeouts only: the far end decides when a read ends.
    bool SetTimeouts(const TSerialTimeouts& timeouts) override
    {
        // The inner line gets the write fields unchanged and read fields from PullTimeouts; the
        // caller's values are stored only once the inner line accepts that.
        if (!Inner->SetTimeouts(PullTimeouts(timeouts, 0)))
            return false;
        Timeouts = timeouts;
        return true;
    }

    // Drain uses the same pull as Read; if it fails, the inner purge does not run.
    bool Purge() override { return Link->Drain(Pull()) && Inner->Purge(); }

    bool Read(uint8_t* buf, unsigned len, unsigned& got) override { return Link->Read(buf, len, got, Pull()); }

    bool Write(const uint8_t* buf, unsigned len, unsigned& written) override
    {
        const bool ok = Inner->Write(buf, len, written);
        // The link learns how many bytes went out even when the write reported failure.
        Link->Wrote(written);
        return ok;
    }

    bool SetDtr(bool on) override { return Inner->SetDtr(on); }
    bool SetRts(bool on) override { return Inner->SetRts(on); }
    bool GetCts(bool& on) override { return Inner->GetCts(on); }
    bool FlushOutput() override { return Inner->FlushOutput(); }
    bool SetBreak(bool on) override { return Inner->SetBreak(on); }

    int InputCount() override
    {
        // Waits until the link judges arrivals settled, polling the inner count, then takes a
        // fresh count for the result.
        Link->AwaitArrival([this] { return Inner->InputCount(); });
        return Inner->InputCount();
    }

private:
    // The inner line's reads wait waitMs at most and keep the write time-outs.
    static TSerialTimeouts PullTimeouts(const TSerialTimeouts& timeouts, int waitMs)
    {
        TSerialTimeouts pull = timeouts;
        pull.ReadInterval = 0;
        pull.ReadTotalMultiplier = 0;
        // Only the three read fields change, and the wait becomes the total constant.
        pull.ReadTotalConstant = static_cast<uint32_t>(waitMs);
        return pull;
    }

    TFarEndLink::TPull Pull()
    {
        return [this](uint8_t* to, unsigned max, int waitMs) {
            unsigned n = 0;
            // Each pull sets the inner time-outs again before reading; -1 tells the link the pull
            // failed.
            if (!Inner->SetTimeouts(PullTimeouts(Timeouts, waitMs)))
                return -1;
            return Inner->Read(to, max, n) ? static_cast<int>(n) : -1;
        };
    }

    std::unique_ptr<TSerialLine> Inner;
    std::unique_ptr<TFarEndLink> Link;
    TSerialTimeouts Timeouts;
};

} // namespace

TSettledSerialBackend::TSettledSerialBackend() : Previous(SetSerialBackend(this)) {}

TSettledSerialBackend::~TSettledSerialBackend()
{
    SetSerialBackend(Previous);
}

std::unique_ptr<TSerialLine> TSettledSerialBackend::Open(const std::string& path)
{
    std::unique_ptr<TSerialLine> line = TSerialPort::Open(path);
    if (!line)
        return nullptr;
    std::unique_ptr<TFarEndLink> link = TFarEndLink::ToPath(path);
    // A path with no simulator behind it gets the plain termios line.
    if (!link)
        return line;
    return std::make_unique<TSettledLine>(std::move(line), std::move(link));
}
