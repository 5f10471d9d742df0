// The simulated ECU holds a plausible car: the values that writing the variant's built-in default
// configuration of its family leaves in an ECU, so that a configuration read from it is that car.
//
// After the built-in configurations or the transfer change, regenerate the simulator's car
// (tools/ecusim/EcuCar<family>Family.cpp) with the golden files:
//   VORNC_UPDATE_GOLDEN=1 build/bin/datamodule_tests --gtest_filter='SimulatorCar*'
// then rebuild, run again without the variable, and review the diff.
#include "ParamFixture.h"

#include "ConfigCipher.h"
#include "EcuParameterSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int All = TStreamDati::AllGroups;

struct TCarCase
{
    const char* Name;
    int Family;
    uint8_t EcuType;
    int Builtin; // the family's default configuration: LPG, sequential, the default injector

    friend void PrintTo(const TCarCase& c, std::ostream* os) { *os << c.Name; }
};


bool Updating()
{
    return qEnvironmentVariable("VORNC_UPDATE_GOLDEN") == QLatin1String("1");
}

QString CarSourcePath(const char* family)
{
    return QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath())
        .absoluteFilePath(QStringLiteral("../../tools/ecusim/EcuCar%1Family.cpp").arg(QLatin1String(family)));
}

// The parameters one family answers with, later sets replacing earlier, as the simulator defines
// them: shapes and their fixed values, without a car.
std::map<int, TEcuParam> FamilyParams(int family)
{
    std::map<int, TEcuParam> params;
    for (auto set : {TEcuParameterSet::Standard, TEcuParameterSet::PressureParams,
                     TEcuParameterSet::CalibrationParams, TEcuParameterSet::ServiceParams})
        for (TEcuParam p : set())
            if (p.Family == 0 || p.Family == family) {
                p.Raw.resize(static_cast<size_t>(std::max(p.Count, 1)), 0);
                params[p.Id] = p;
            }
    return params;
}

using TCar = std::map<int, std::vector<uint32_t>>;

// The write stamps the ECU with the day it programmed it.
constexpr int ProgrammingDateId = 30;

TCar WithoutDate(TCar car)
{
    car.erase(ProgrammingDateId);
    return car;
}

TCar TableCar(int family)
{
    TCar car;
    for (const auto& values : TEcuParameterSet::Car(family))
        car[values.Id] = values.Raw;
    return car;
}

std::string CarSource(const char* family, const TCar& car)
{
    std::ostringstream out;
    out << "// Written by the simulated-car test (VORNC_UPDATE_GOLDEN=1); regenerate rather than edit.\n"
           "#include \"EcuParameterSet.h\"\n\n"
           "const std::vector<TEcuParameterSet::TCarValues>& TEcuParameterSet::"
        << family << "FamilyCar()\n{\n    static const std::vector<TCarValues> car = {\n";
    for (const auto& [id, raw] : car) {
        out << "        {" << id << ", {";
        for (size_t i = 0; i < raw.size(); ++i)
            out << (i ? ", " : "") << raw[i];
        out << "}},\n";
    }
    out << "    };\n    return car;\n}\n";
    return out.str();
}

// What a saved file takes from elsewhere than the ECU: the firmware, program and system that
// saved it, the file's name, and the injector's name (the ECU knows only its code).
bool FileOnly(const QByteArray& section, const QByteArray& key)
{
    return section == "[Sez0000]" || key == "NomeConfigurazione" || key == "NomeIniettore";
}

} // namespace

class SimulatorCar : public TParamFixture, public testing::WithParamInterface<TCarCase>
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        const TCarCase c = GetParam();
        Sim.SetIdentity({0x12, c.EcuType, 0x05, 0x02, 0x00, 0x00});
        Sim.Edit([c](TEcuModel& ecu) {
            ecu.Family = c.Family;
            TEcuParameterSet::SetCarValues(ecu.Params, c.Family);
        });
    }

    void ConnectAndIdentify()
    {
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_TRUE(Dati->ReadEcuIdentity());
    }

    // What an ECU without a car holds after the built-in configuration was written into it.
    TCar WrittenCar()
    {
        const int family = GetParam().Family;
        const std::map<int, TEcuParam> params = FamilyParams(family);
        Sim.Edit([&](TEcuModel& ecu) {
            for (const auto& [id, p] : params)
                ecu.Params.Find(static_cast<uint8_t>(id), family)->Raw = p.Raw;
        });
        ConnectAndIdentify();
        EXPECT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu, "", GetParam().Builtin, All,
                                      false));
        TCar car;
        Sim.Edit([&](TEcuModel& ecu) {
            for (const auto& [id, p] : params) {
                const std::vector<uint32_t>& raw = ecu.Params.Find(static_cast<uint8_t>(id), family)->Raw;
                if (raw != p.Raw)
                    car[id] = raw;
            }
        });
        return car;
    }

    // The configuration in memory saved and deciphered, without the keys a save takes from the
    // machine and the file name.
    QByteArray SavedText(const QString& name)
    {
        const QByteArray path = QFile::encodeName(Dir.filePath(name));
        EXPECT_TRUE(Dati->TransferAll(TStreamDati::tmSaveFile, path.constData(), 0, All, false));
        QFile file(QFile::decodeName(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return DecipherText(file.readAll(), QByteArrayView(Dati->FileCipherKey));
    }

    QTemporaryDir Dir;
};

// The car is what writing the built-in configuration gives today.
TEST_P(SimulatorCar, IsTheWrittenBuiltinConfiguration)
{
    if (Updating()) {
        QFile out(CarSourcePath(GetParam().Name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray::fromStdString(CarSource(GetParam().Name, WrittenCar())));
        GTEST_SKIP() << "regenerated; build again and run without VORNC_UPDATE_GOLDEN";
    }
    const TCar expected = TableCar(GetParam().Family);
    const TCar written = WrittenCar();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(WithoutDate(written), WithoutDate(expected));
}

// A configuration read from the simulated ECU is the built-in car: every number the save writes
// is the one the built-in configuration saves, and most of them are not 0.
TEST_P(SimulatorCar, ReadsAndSavesAsTheBuiltinConfiguration)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndIdentify());
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmReadEcu, "", 0, All, false));
    const QByteArray fromEcu = SavedText(QStringLiteral("car.cfg"));

    Gas()->Disconnect();
    Gas()->ClosePort();
    Dati->SetOfflineIdentity(GetParam().EcuType);
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, "", GetParam().Builtin, All, false));
    const QByteArray builtin = SavedText(QStringLiteral("car.cfg"));

    const QList<QByteArray> a = fromEcu.split('\n');
    const QList<QByteArray> b = builtin.split('\n');
    ASSERT_EQ(a.size(), b.size());
    int numbers = 0;
    int zeros = 0;
    QByteArray section;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QByteArray line = a[i].trimmed();
        if (line.startsWith('['))
            section = line;
        const QByteArray key = line.left(line.indexOf('='));
        const QByteArray value = line.mid(line.indexOf('=') + 1);
        bool number = false;
        const long long n = value.toLongLong(&number);
        if (number) {
            ++numbers;
            zeros += n == 0;
        }
        if (!FileOnly(section, key)) {
            EXPECT_EQ(line, b[i].trimmed()) << "line " << i + 1;
        }
    }
    EXPECT_LT(zeros * 2, numbers);
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Families, SimulatorCar, testing::Values(TCarCase{"First", TEcuParameterSet::FirstFamily, 55, 1},
                                                                   TCarCase{"Second", TEcuParameterSet::SecondFamily, 71, 5}),
                         [](const testing::TestParamInfo<TCarCase>& info) { return info.param.Name; });
