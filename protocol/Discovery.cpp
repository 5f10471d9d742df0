// Interface and ECU discovery (slots 52 to 55, 59 to 61): the FTDI cable, the wireless stick, then
// every COM port, keeping the first transport on which an acceptable ECU answers.
#include "ProtoGas.h"

#include "Clock.h"
#include "FrameRequest.h"
#include "FtdiDriver.h"
#include "SerialPortMap.h"
#include "WindowMessage.h"
#include "transport/GasCom.h"
#include "transport/GasDevice.h"
#include "transport/UsbDevices.h"
#include "wireless/GasVix.h"
#include "wireless/GasVixFormLight.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t BootBusyWaitMs = 10000;
constexpr uint32_t ParamPollMs = 500;

using TIdentity = std::array<uint8_t, EcuIdentitySize>;

uint8_t EcuTypeOf(const uint8_t* identity)
{
    return identity[eiEcuType] == EcuTypeBootLoader ? identity[eiBootEcuType] : identity[eiEcuType];
}

// Restores QuietMode on every exit of a search.
class TQuietSearch
{
public:
    explicit TQuietSearch(bool& quiet) : Quiet(quiet), Saved(quiet) { Quiet = true; }
    ~TQuietSearch() { Quiet = Saved; }

private:
    bool& Quiet;
    bool Saved;
};

} // namespace

bool TProtoGas::FindInterface(uint8_t* identity)
{
    return Discover(TAcceptance::AnyEcu, identity);
}

bool TProtoGas::FindEcu(uint8_t* identity)
{
    if (!identity)
        return false;
    return Discover(TAcceptance::SameEcu, identity);
}

bool TProtoGas::FindEcuOrBootLoader()
{
    return Discover(TAcceptance::EcuOrReadyBootLoader, nullptr);
}

bool TProtoGas::Discover(TAcceptance rule, uint8_t* identity)
{
    TQuietSearch quiet(QuietMode);
    DropDevice();
    if (IsUsbCapableWindows()) {
        // The cable and the stick stage share one listing of the USB devices.
        UsbDevices.BeginPass(FtdiDriver());
        const bool found = ProbeCable(rule, identity) || ProbeStick(rule, identity);
        UsbDevices.EndPass();
        if (found)
            return true;
    }
    return ProbeComPorts(rule, identity);
}

// The search replaces the transport, so no session can be open on the one that is dropped.
void TProtoGas::DropDevice()
{
    if (Device) {
        if (Device->IsOpen())
            Device->Close();
        delete Device;
        Device = nullptr;
    }
    Connected = false;
}

// USB devices are always reachable here; the stages themselves find out whether a device exists.
bool TProtoGas::IsUsbCapableWindows() { return true; }

bool TProtoGas::ProbeCable(TAcceptance rule, uint8_t* identity)
{
    Device = CreateCableDevice(PortBaud, &ErrorFlags, FrameMode, DtrControl, RtsControl, UsbDevices);
    if (Device && Device->Open() && IdentifyAccepted(rule, identity) == TProbe::Accepted)
        return true;
    DropDevice();
    return false;
}

bool TProtoGas::ProbeStick(TAcceptance rule, uint8_t* identity)
{
    Device = CreateStickDevice(PortBaud, &ErrorFlags, FrameMode, DtrControl, RtsControl, UsbDevices);
    if (Device && Device->Open()) {
        // Asked at least once, even with no retries.
        for (int call = 0; call < std::max(Retries, 1); ++call) {
            const TProbe probe = IdentifyAccepted(rule, identity);
            if (probe == TProbe::Accepted)
                return true;
            if (probe == TProbe::Refused && rule != TAcceptance::AnyEcu)
                break;
        }
    }
    DropDevice();
    return false;
}

// The port map is read once for the pass, not once for every index.
bool TProtoGas::ProbeComPorts(TAcceptance rule, uint8_t* identity)
{
    RescanSerialPorts();
    Device = new TGasCom(0, PortBaud, &ErrorFlags, FrameMode, DtrControl, RtsControl);
    for (int index = 0; index <= MaxComIndex; ++index) {
        ErrorFlags = 0;
        Device->SetPort(index);
        if (!Device->Open())
            continue;
        ReportPortProbe(index);
        if (Device->GetBreakTime() > 0)
            Device->SendBreak(Device->GetBreakTime());
        if (IdentifyAccepted(rule, identity) == TProbe::Accepted)
            return true;
        Device->Close();
    }
    DropDevice();
    return false;
}

void TProtoGas::ReportPortProbe(int index)
{
    if (NotifyWindow)
        SendWindowMessage(NotifyWindow, WM_ECU_STATUS, static_cast<uintptr_t>(index), esPortProbe);
    else
        OnStatus(esPortProbe, index);
}

// One Identify on the current transport, judged by the search's rule. FindInterface identifies
// straight into the caller's buffer; the others into a zeroed one of their own, copied out only
// when the answer is accepted.
TProtoGas::TProbe TProtoGas::IdentifyAccepted(TAcceptance rule, uint8_t* identity)
{
    if (rule == TAcceptance::AnyEcu)
        return Identify(identity) ? TProbe::Accepted : TProbe::NoAnswer;

    TIdentity found{};
    if (!Identify(found.data()))
        return TProbe::NoAnswer;
    bool accepted = false;
    if (rule == TAcceptance::SameEcu)
        accepted = found[eiCustomer] == identity[eiCustomer] && EcuTypeOf(found.data()) == identity[eiEcuType];
    else
        accepted = found[eiEcuType] != EcuTypeBootLoader || BootLoaderReady(true);
    if (!accepted)
        return TProbe::Refused;
    if (identity)
        std::copy(found.begin(), found.end(), identity);
    return TProbe::Accepted;
}

// A boot loader is usable when its state reads ready, or, when waiting is allowed, ready or busy
// again after a busy state and a wait.
bool TProtoGas::BootLoaderReady(bool waitWhenBusy)
{
    uint8_t state = 0;
    if (!ReadBootState(state))
        return false;
    if (state == EcuReady)
        return true;
    if (state != BootStateBusy)
        return false;
    if (!waitWhenBusy)
        return true;
    Sleep(BootBusyWaitMs);
    return ReadBootState(state) && (state == EcuReady || state == BootStateBusy);
}

bool TProtoGas::ReadBootState(uint8_t& state)
{
    return Exchange(TFrameRequest(fgCommand, EcuCmdBootState), [&] {
        ReadByte(0);
        const uint8_t value = ReadByte(0);
        if (ErrorFlags || !VerifyChecksum())
            return false;
        state = value;
        return true;
    });
}

bool TProtoGas::IdentifyAndConnect()
{
    if (!HasOpenedTransport())
        return false;
    TIdentity found{};
    if (!Identify(found.data())) {
        Device->Close();
        return false;
    }
    if (found[eiEcuType] == EcuTypeBootLoader && !BootLoaderReady(false)) {
        Device->Close();
        return false;
    }
    return Connect();
}

bool TProtoGas::HasWirelessPort() { return WirelessPortPresent(); }

// On the stick transport in use, or on one the dialog makes itself when a stick is plugged in.
void TProtoGas::ShowWirelessManager()
{
    if (auto* stick = dynamic_cast<TGasVix*>(Device)) {
        TGasVixFormLight form(nullptr, Messages, Connected, stick, &ErrorFlags);
        form.exec();
    } else if (HasWirelessPort()) {
        TGasVixFormLight form(nullptr, Messages, false, nullptr);
        form.exec();
    }
}

// The ready parameter is read as one value, whatever flags its spec carries.
bool TProtoGas::WaitParamReady(ParamSpec spec, int timeoutMs)
{
    if (!Connected)
        return false;
    const uint32_t timeout = static_cast<uint32_t>(std::max(timeoutMs, 0));
    const ParamSpec scalar = spec & ~static_cast<ParamSpec>(psArray | psCountMask);
    int value = 0;
    ReadParam(scalar, &value);
    const uint32_t start = GetTickCount();
    while (value != EcuReady && GetTickCount() - start < timeout) {
        Sleep(ParamPollMs);
        ReadParam(scalar, &value);
    }
    return value == EcuReady;
}
