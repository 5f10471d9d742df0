/*
 * SetUp starts the simulator, gives it an identity, offers its slave path as the only serial port
 * and builds the protocol object, whose status reports are appended to Reports. Connect opens a
 * session and then clears the trace and the reports, so a test sees only its own traffic.
 */
#include "EcuLinkFixture.h"

void TEcuLinkFixture::SetUp()
{
    ASSERT_TRUE(Sim.Start());
    Sim.SetIdentity({0x12, 0x37, 0x05, 0x02, 0x00, 0x00});
    Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{Sim.SlavePath()});
    Gas = std::make_unique<TProtoGas>(DefaultBaudIndex);
    Gas->SetReplyTimeout(ShortReplyTimeout);
    Gas->SetStatusCallback({[](void* context, int kind, int value) {
                                static_cast<TEcuLinkFixture*>(context)->Reports.emplace_back(kind, value);
                            },
                            this});
}

void TEcuLinkFixture::Connect()
{
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas->FindInterface(identity));
    ASSERT_TRUE(Gas->Connect());
    Sim.ClearTrace();
    Reports.clear();
}

std::vector<uint8_t> TEcuLinkFixture::LastFrame() const
{
    const auto trace = Sim.Trace();
    return trace.empty() ? std::vector<uint8_t>{} : trace.back();
}
