/*
 * Holds the process-wide backend in an atomic pointer that starts at a local termios backend;
 * SetSerialBackend reports that default as null.
 */
#include "SerialBackend.h"

#include "SerialPort.h"

#include <atomic>

namespace {

class TTermiosBackend : public TSerialBackend
{
public:
    std::unique_ptr<TSerialLine> Open(const std::string& path) override { return TSerialPort::Open(path); }
};

TTermiosBackend termiosBackend;
std::atomic<TSerialBackend*> current{&termiosBackend};

} // namespace

TSerialBackend& SerialBackend()
{
    return *current.load();
}

TSerialBackend* SetSerialBackend(TSerialBackend* backend)
{
    TSerialBackend* previous = current.exchange(backend ? backend : &termiosBackend);
    return previous == &termiosBackend ? nullptr : previous;
}
