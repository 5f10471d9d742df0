/*
 * Keeps the protocol object's settings, texts and behaviour flags, and passes line settings on to
 * the transport in Device when one exists. The baud index, DTR/RTS control and frame mode are
 * stored here first, so they persist while there is no transport. The getters read Device when it
 * exists and the stored value otherwise. The object owns Device: ClosePort and the destructor
 * close it, delete it and null it, after which the port calls return PortNone or false.
 */
#include "ProtoGas.h"

#include "MessageTable.h"
#include "transport/GasDevice.h"

namespace {
// A mode outside the accepted set becomes 0. DTR keeps 1 and 2, and RTS keeps 1 to 3, so both -1
// and 7 turn into 0.
int NormalizedDtrControl(int mode) { return mode == 1 || mode == 2 ? mode : 0; }
int NormalizedRtsControl(int mode) { return mode >= 1 && mode <= 3 ? mode : 0; }
} // namespace

TProtoGas::TProtoGas(int baudIndex) : PortBaud(baudIndex)
{
    // Messages holds wide strings, so each default text is copied in and SetMessage changes only
    // this object's table of MessageCount entries.
    const auto& defaults = DefaultMessageTable();
    Messages.assign(defaults.begin(), defaults.end());
}

TProtoGas::~TProtoGas()
{
    // Nothing is sent to the ECU: a host ends the session before it destroys the object.
    if (Device) {
        if (Device->IsOpen())
            Device->Close();
        delete Device;
        // Nulling the pointer after delete leaves no dangling transport behind.
        Device = nullptr;
    }
}

// ---- Port and line settings ------------------------------------------------------------------

int TProtoGas::GetPort() { return Device ? Device->GetPort() : PortNone; }

// Without a transport nothing is stored and PortNone is returned; unlike the baud index, the port
// is not kept here.
int TProtoGas::SetPort(int port) { return Device ? Device->SetPort(port) : PortNone; }

int TProtoGas::AssignPort(int port) { return SetPort(port); }

int TProtoGas::GetBaudIndex() { return Device ? Device->GetBaudIndex() : PortBaud; }

// An invalid index returns -1 and changes nothing. A valid one is stored and then overwritten by
// the transport's answer, so a transport that returns -1 leaves PortBaud at -1.
int TProtoGas::SetBaudIndex(int index)
{
    if (!IsValidBaudIndex(index))
        return -1;
    PortBaud = index;
    if (Device)
        PortBaud = Device->SetBaudIndex(index);
    return PortBaud;
}

void TProtoGas::SetDtrControl(int mode)
{
    DtrControl = NormalizedDtrControl(mode);
    if (Device)
        Device->SetDtrControl(DtrControl);
}

void TProtoGas::SetRtsControl(int mode)
{
    RtsControl = NormalizedRtsControl(mode);
    if (Device)
        Device->SetRtsControl(RtsControl);
}

bool TProtoGas::SetDtr(bool on) { return Device && Device->SetDtr(on); }

bool TProtoGas::SetRts(bool on) { return Device && Device->SetRts(on); }

// Opening needs a transport already in Device; with none, this returns false.
bool TProtoGas::OpenPort() { return Device && Device->Open(); }

void TProtoGas::ClosePort()
{
    // After closing, the transport is deleted as well, so reopening needs a new transport in
    // Device.
    if (!Device)
        return;
    Device->Close();
    delete Device;
    Device = nullptr;
}

TGasDevice* TProtoGas::GetDevice() { return Device; }

// ---- Texts and reports -----------------------------------------------------------------------

void TProtoGas::SetCaption(const wchar_t* text) { Caption = text ? text : L""; }

void TProtoGas::SetMessage(const wchar_t* text, int index)
{
    // Indexes outside the table are ignored, and a null text is stored as an empty string.
    if (index < 0 || index >= static_cast<int>(Messages.size()))
        return;
    Messages[index] = text ? text : L"";
}

void TProtoGas::SetStatusCallback(StatusCallback callback) { OnStatus = callback; }

void TProtoGas::SetProgressCallback(ProgressCallback callback) { OnProgress = callback; }

void TProtoGas::SetNotifyWindow(WindowHandle window) { NotifyWindow = window; }

void TProtoGas::SetSpareCallback(SpareCallback callback) { OnSpare = callback; }

// ---- Behaviour flags -------------------------------------------------------------------------

void TProtoGas::EnableAutoReconnect() { AutoReconnect = true; }
void TProtoGas::DisableAutoReconnect() { AutoReconnect = false; }
void TProtoGas::EnableNoHandshake() { NoHandshake = true; }
void TProtoGas::DisableNoHandshake() { NoHandshake = false; }
void TProtoGas::EnableCloseOnDisconnect() { CloseOnDisconnect = true; }
void TProtoGas::DisableCloseOnDisconnect() { CloseOnDisconnect = false; }
void TProtoGas::EnableQuietMode() { QuietMode = true; }
void TProtoGas::DisableQuietMode() { QuietMode = false; }

// The flag is stored even without a transport and is passed on to Device when one exists.
void TProtoGas::DisableFrameMode()
{
    FrameMode = false;
    if (Device)
        Device->ClearFrameMode();
}

void TProtoGas::EnableFrameMode()
{
    FrameMode = true;
    if (Device)
        Device->SetFrameMode();
}

// ---- Time-outs and retries -------------------------------------------------------------------

void TProtoGas::SetReplyTimeout(int ms)
{
    // Zero or negative values are ignored, so the previous time-out (1000 ms at start) stays.
    if (ms > 0)
        ReplyTimeout = ms;
}

int TProtoGas::GetReplyTimeout() { return ReplyTimeout; }

void TProtoGas::SetBusyDelay(int ms)
{
    // Only 0 to MaxBusyDelay (10000 ms) is accepted; any other value leaves BusyDelay unchanged.
    if (ms >= 0 && ms <= MaxBusyDelay)
        BusyDelay = ms;
}

void TProtoGas::SetRetries(int n)
{
    // Only 0 to MaxRetries (99) is accepted; any other value leaves Retries unchanged.
    if (n >= 0 && n <= MaxRetries)
        Retries = n;
}

int TProtoGas::GetRetries() { return Retries; }

// ---- State -----------------------------------------------------------------------------------

bool TProtoGas::IsPortOpen() { return Device && Device->IsOpen(); }

bool TProtoGas::IsConnected() { return Connected; }

// Returns the whole error word, including bits that transports have ORed in through their
// reference to it.
int TProtoGas::GetErrorFlags() { return static_cast<int>(ErrorFlags); }
