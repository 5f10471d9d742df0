// A whole configuration taken from one simulated ECU, saved to a file, loaded and written into a
// second simulated ECU on a pseudo-terminal of its own: every parameter the configuration moves
// arrives unchanged, in both ECU families.
#include "ParamFixture.h"

#include "EcuParameterSet.h"
#include "TransferBlocks.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace {

constexpr int All = TStreamDati::AllGroups;

int Id(int param)
{
    return static_cast<int>(ParamIdTable[param & 0xFF] & 0xFF);
}

// The ECU's parameters of one family as the simulator defines them, later sets replacing earlier.
std::map<int, TEcuParam> EcuParams(int family)
{
    std::map<int, TEcuParam> params;
    for (auto set : {TEcuParameterSet::Standard, TEcuParameterSet::PressureParams,
                     TEcuParameterSet::CalibrationParams, TEcuParameterSet::ServiceParams})
        for (const TEcuParam& p : set())
            if (p.Family == 0 || p.Family == family)
                params[p.Id] = p;
    return params;
}

// Parameters of which the configuration file carries only some bits, by parameter number: the
// bits compared in an element, with the reason. Blocks that the write skips (read-only ECU values)
// and blocks without keys (ECU-only values, which a load sets to their defaults) are not compared:
// the file does not carry them.
struct TPartlyCarried
{
    const char* Reason;
    int (*ComparedBits)(int index);
};
const std::map<int, TPartlyCarried> PartlyCarried = {
    {53, {"the header: the official bit of element 0 and the name in elements 2-29",
          [](int index) { return index == 0 ? 0x80 : index == 1 ? 0 : ~0; }}},
    {148, {"the injector type: the file carries element 1, which the write also gives element 0",
           [](int index) { return index == 0 ? 0 : ~0; }}},
};

int ComparedBits(int param, int index)
{
    const auto partly = PartlyCarried.find(param);
    return partly == PartlyCarried.end() ? ~0 : partly->second.ComparedBits(index);
}

// Elements whose values the configuration keeps within one byte although the ECU holds words, by
// ECU id: the instant-injection values 2 and 3.
bool ByteRangeElement(const TEcuParam& p, int index)
{
    return p.Id == 226 && index >= 2;
}

// A value of its own for every element, well inside the element's range and never 0, so that a
// lost or shifted element shows.
int Distinct(const TEcuParam& p, int index, int salt)
{
    const bool word = p.ElementSize == 2 && !ByteRangeElement(p, index);
    const int span = word ? (p.Signed ? 20000 : 40000) : (p.Signed ? 100 : 200);
    const int value = 1 + (p.Id * 37 + index * 11 + salt) % span;
    return p.Signed ? value - span / 2 : value;
}

struct TFamilyCase
{
    const char* Name;
    int Family;
    uint8_t EcuType;

    friend void PrintTo(const TFamilyCase& c, std::ostream* os) { *os << c.Name; }
};

} // namespace

class ConfigRoundTrip : public TParamFixture, public testing::WithParamInterface<TFamilyCase>
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(Target.Start());
        const TFamilyCase c = GetParam();
        for (TEcuSimulator* sim : {&Sim, &Target}) {
            sim->SetIdentity({0x12, c.EcuType, 0x05, 0x02, 0x00, 0x00});
            sim->Edit([c](TEcuModel& ecu) { ecu.Family = c.Family; });
        }
        Fill(Sim, 0);
        Fill(Target, 5000);
    }

    void Fill(TEcuSimulator& sim, int salt)
    {
        for (const auto& [id, p] : EcuParams(GetParam().Family))
            for (int i = 0; i < p.Count; ++i)
                sim.SetParam(p.Id, i, Distinct(p, i, salt));
    }

    void ConnectTo(TEcuSimulator& sim)
    {
        Gas()->Disconnect();
        Gas()->ClosePort();
        Ports.reset(); // puts the old mapping back before the new one is made
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{sim.SlavePath()});
        uint8_t identity[EcuIdentitySize] = {};
        ASSERT_TRUE(Gas()->FindInterface(identity));
        ASSERT_TRUE(Gas()->Connect());
        ASSERT_TRUE(Dati->ReadEcuIdentity());
    }

    // The parameters the file carries and the write sends in this family, by parameter number.
    std::set<int> MovedParams() const
    {
        std::set<int> params;
        const TTransferRun run{TStreamDati::tmWriteEcu, All, false};
        for (const TTransferBlock& block : TransferBlockTable())
            if (BlockSelected(*Dati, block, run) && block.Write && block.Section)
                params.insert(block.Param);
        return params;
    }

    TEcuSimulator Target;
    QTemporaryDir Dir;
};

TEST_P(ConfigRoundTrip, EveryMovedParameterArrivesInTheSecondEcu)
{
    const QByteArray path = QFile::encodeName(Dir.filePath(QStringLiteral("roundtrip.cfg")));
    ConnectTo(Sim);
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmReadEcu, "", 0, All, false));
    Gas()->Disconnect();
    Gas()->ClosePort();
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmSaveFile, path.constData(), 0, All, false));

    ConnectTo(Target);
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu, path.constData(), 0, All, false));

    const std::map<int, TEcuParam> ecuParams = EcuParams(GetParam().Family);
    for (const int param : MovedParams()) {
        const auto p = ecuParams.find(Id(param));
        ASSERT_NE(p, ecuParams.end()) << "parameter " << param << " is unknown to the simulated ECU";
        for (int i = 0; i < p->second.Count; ++i) {
            const int bits = ComparedBits(param, i);
            EXPECT_EQ(Target.Param(p->first, i) & bits, Sim.Param(p->first, i) & bits)
                << "parameter " << param << " (id " << p->first << ") element " << i;
        }
    }
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Families, ConfigRoundTrip,
                         testing::Values(TFamilyCase{"First", 1, 55}, TFamilyCase{"Second", 2, 71}),
                         [](const testing::TestParamInfo<TFamilyCase>& info) { return info.param.Name; });
