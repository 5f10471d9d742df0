// The serial backend of the test programs: real termios lines (TSerialPort), and where the far end
// of a line is a simulator in this process, the line's reads time out only once that far end has
// settled (see FarEndLink.h), so that no verdict depends on how fast the machine is. Installs
// itself for its lifetime; tests that install a backend of their own keep theirs meanwhile.
#pragma once

#include "SerialBackend.h"

class TSettledSerialBackend : public TSerialBackend
{
public:
    TSettledSerialBackend();
    ~TSettledSerialBackend() override;

    TSettledSerialBackend(const TSettledSerialBackend&) = delete;
    TSettledSerialBackend& operator=(const TSettledSerialBackend&) = delete;

    std::unique_ptr<TSerialLine> Open(const std::string& path) override;

private:
    TSerialBackend* Previous;
};
