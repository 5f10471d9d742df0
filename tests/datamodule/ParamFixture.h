// A data module whose protocol object is the delivered protocol library, talking through the real
// serial transport to the ECU simulator on a pseudo-terminal (COM index 0). Sleeps run on the fake
// clock; the module's status messages go to a recording window.
#pragma once

#include "DataModuleFixture.h"

#include "EcuSimulator.h"
#include "FakeClock.h"
#include "RecordingStatusSink.h"
#include "SerialPortsEnvironment.h"

#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class TParamFixture : public TDataModuleFixture
{
protected:
    using TBytes = std::vector<uint8_t>;

    static constexpr uint8_t FirstFamilyEcuType = 0x10;
    static constexpr uint8_t SecondFamilyEcuType = 71;

    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start());
        Sim.SetIdentity({0x12, FirstFamilyEcuType, 0x05, 0x02, 0x00, 0x00});
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{Sim.SlavePath()});
        BindVariant("Resources.dll");
        Dati = Start();
        ASSERT_NE(Gas(), nullptr);
        Gas()->SetReplyTimeout(ShortReplyTimeout);
        Dati->MainWindow = &Sink;
    }

    void TearDown() override
    {
        Dati.reset();
        TDataModuleFixture::TearDown();
    }

    ComSerGas* Gas() const { return Dati->GasConnection->Protocol; }

    // Finds the simulator, opens the session and forgets the frames so far.
    void Connect()
    {
        uint8_t identity[EcuIdentitySize] = {};
        ASSERT_TRUE(Gas()->FindInterface(identity));
        ASSERT_TRUE(Gas()->Connect());
        Sim.ClearTrace();
    }

    // Both sides of the second ECU family.
    void UseSecondFamily()
    {
        Sim.Edit([](TEcuModel& ecu) { ecu.Family = 2; });
        Dati->SecondFamily = 1;
    }

    static TBytes WithChecksum(TBytes bytes)
    {
        uint8_t sum = 0;
        for (uint8_t b : bytes)
            sum += b;
        bytes.push_back(sum);
        return bytes;
    }

    static constexpr int ShortReplyTimeout = 60;

    struct TConfigKey
    {
        const char* Section;
        const char* Key;
        int32_t Value;
    };

    // Writes, through the configuration layer, a whole configuration file at path: every key a
    // save of the defaults writes (the cache takes the defaults, as from a load without source;
    // nothing reaches the ECU), then these keys; returns the path.
    QByteArray WriteConfigFile(const QByteArray& path, std::initializer_list<TConfigKey> keys = {});

    // What a configuration file holds under a key.
    std::optional<int32_t> ConfigFileValue(const QByteArray& path, const char* section, const char* key)
    {
        Dati->SetFileName(QString::fromLocal8Bit(path));
        Dati->OpenConfigFile(true);
        int32_t value = 0;
        const bool found = Dati->IniReadInteger(value, key, section);
        Dati->CloseConfigFile(true);
        return found ? std::optional(value) : std::nullopt;
    }

    // Runs a setter case: the ECU element starts at a marker value, and afterwards holds what the
    // case expects (the marker when nothing was to be written).
    void ExpectSetterWrite(const struct TSetterCase& c);

    TFakeClock Clock;
    TEcuSimulator Sim;
    std::unique_ptr<TSerialPortsEnvironment> Ports;
    TRecordingStatusSink Sink;
    std::unique_ptr<TStreamDati> Dati;
};

// A setter and the element of an ECU parameter it must leave with OnEcu.
struct TSetterCase
{
    static constexpr int NothingWritten = std::numeric_limits<int>::min();

    const char* Name;
    std::function<void(TStreamDati&)> Set;
    uint8_t Param;
    int Index;
    int OnEcu; // NothingWritten: the element keeps its value

    friend void PrintTo(const TSetterCase& c, std::ostream* os) { *os << c.Name; }
};

inline void TParamFixture::ExpectSetterWrite(const TSetterCase& c)
{
    constexpr int Marker = 77;
    Sim.SetParam(c.Param, c.Index, Marker);
    c.Set(*Dati);
    EXPECT_EQ(Sim.Param(c.Param, c.Index), c.OnEcu == TSetterCase::NothingWritten ? Marker : c.OnEcu);
}
