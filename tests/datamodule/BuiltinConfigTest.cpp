// The built-in default configurations of the demo variant: the number the program gets for each
// ECU family, fuel and injection group mode, and what an off-line load of each one saves, compared
// with its reviewed golden file.
//
// After a change of the transfer blocks or their defaults, regenerate both the plain sources
// (customer/resources/configurations/<n>.ini, written from the defaults of a load without keys)
// and the golden files (tests/datamodule/golden/<n>.ini, an off-line load of each source saved):
//   VORNC_UPDATE_GOLDEN=1 build/bin/datamodule_tests --gtest_filter='Builtin*'
// then rebuild (the library embeds the sources enciphered), run again without the variable, and
// review the diff of both folders.
#include "ParamFixture.h"

#include "ConfigCipher.h"
#include "ModuleResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int All = TStreamDati::AllGroups;
constexpr int32_t CngBit = 1 << 1;       // Flag1: option 1, the fuel
constexpr int32_t FullGroupBit = 1 << 6; // Flag1: option 18, the injection group mode
constexpr int FirstFamilyType = 55;
constexpr int SecondFamilyType = 71;

struct TBuiltinCase
{
    int Number;
    int EcuType;
    bool Cng;
    bool FullGroup;
    int Injector;
    std::string Description;

    friend void PrintTo(const TBuiltinCase& c, std::ostream* os) { *os << c.Number; }
};

// The variant's built-ins: each family, fuel and group mode, first for the variant's default
// injector, then for each further injector it offers.
std::vector<TBuiltinCase> BuiltinCases()
{
    std::vector<TBuiltinCase> cases;
    for (const int injector : {12, 33, 5})
        for (const int ecuType : {FirstFamilyType, SecondFamilyType})
            for (const bool cng : {false, true})
                for (const bool fullGroup : {false, true}) {
                    const std::string description = std::string(cng ? "CNG" : "LPG") +
                                                    (fullGroup ? " full group" : " sequential") + ", injector " +
                                                    std::to_string(injector);
                    cases.push_back({int(cases.size()) + 1, ecuType, cng, fullGroup, injector, description});
                }
    return cases;
}

bool Updating()
{
    return qEnvironmentVariable("VORNC_UPDATE_GOLDEN") == QLatin1String("1");
}

QString SourceFolder(const char* relative)
{
    return QDir(QStringLiteral(VORNC_DATAMODULE_TEST_SOURCES)).absoluteFilePath(QString::fromLatin1(relative));
}

QString GoldenPath(int number)
{
    return SourceFolder("golden/") + QString::number(number) + QStringLiteral(".ini");
}

QString BuiltinSourcePath(int number)
{
    return SourceFolder("../../customer/resources/configurations/") + QString::number(number) + QStringLiteral(".ini");
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The keys of a saved file that depend on the machine and the file name; a load reads none.
const std::pair<QByteArray, QByteArray> MachineKeys[] = {
    {"Generale", "NomeConfigurazione"}, {"Sez0000", "Prt0000"}, {"Sez0000", "Prt0001"}, {"Sez0000", "Prt0002"}};

bool IsMachineKey(const QByteArray& section, const QByteArray& key)
{
    return std::any_of(std::begin(MachineKeys), std::end(MachineKeys), [&](const auto& k) {
        return k.first.compare(section, Qt::CaseInsensitive) == 0 && k.second.compare(key, Qt::CaseInsensitive) == 0;
    });
}

// A deciphered configuration without its marker line. The machine keys are emptied (a golden file
// keeps their place) or dropped with a section they leave empty (a built-in source); their values
// are collected.
struct TPlainConfig
{
    QByteArray Text;
    std::map<QByteArray, QByteArray> MachineValues; // by key
};

TPlainConfig Plain(const QByteArray& deciphered, bool dropMachineKeys)
{
    TPlainConfig plain;
    QByteArray section;
    QByteArray pendingHeader; // a section header not yet written: only written with a key under it
    for (const QByteArray& line : deciphered.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (text.isEmpty() || text == DecipheredMarker)
            continue;
        if (text.startsWith('[')) {
            section = text.mid(1, text.size() - 2);
            pendingHeader = text + "\r\n";
            continue;
        }
        const QByteArray key = text.left(text.indexOf('='));
        QByteArray kept = text + "\r\n";
        if (IsMachineKey(section, key)) {
            plain.MachineValues[key] = text.mid(key.size() + 1);
            if (dropMachineKeys)
                continue;
            kept = key + "=\r\n";
        }
        plain.Text += pendingHeader + kept;
        pendingHeader.clear();
    }
    return plain;
}

// The first line where two texts differ, or empty when they are equal.
std::string FirstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QByteArray le = i < e.size() ? e[i].trimmed() : QByteArray("<end>");
        const QByteArray la = i < a.size() ? a[i].trimmed() : QByteArray("<end>");
        if (le != la)
            return "line " + std::to_string(i + 1) + ": expected \"" + le.toStdString() + "\", saved \"" +
                   la.toStdString() + "\"";
    }
    return {};
}

} // namespace

class Builtin : public TParamFixture
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
    }

    QByteArray Path(const QString& name) const { return QFile::encodeName(Dir.filePath(name)); }

    // Saves the cache off-line and returns the deciphered file.
    QByteArray SaveDeciphered(const QByteArray& path)
    {
        EXPECT_TRUE(Dati->TransferAll(TStreamDati::tmSaveFile, path.constData(), 0, All, false));
        return DecipherText(ReadFile(QFile::decodeName(path)), QByteArrayView(Dati->FileCipherKey));
    }

    // The plain source of a built-in configuration: the family's defaults (a load that finds no
    // keys) with the fuel, the group mode, the injector and the description of the case.
    QByteArray GenerateSource(const TBuiltinCase& c)
    {
        Dati->SetOfflineIdentity(c.EcuType);
        EXPECT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, "", 0, All, false));
        Dati->Flag1 = c.Cng ? Dati->Flag1 | CngBit : Dati->Flag1 & ~CngBit;
        Dati->Flag1 = c.FullGroup ? Dati->Flag1 | FullGroupBit : Dati->Flag1 & ~FullGroupBit;
        Dati->InjectorTypeEcu = Dati->TipoIniettoreSoftware = c.Injector;
        std::strncpy(Dati->NomeIniettore, ResourceFunctionTable.GetInjName(c.Injector), TStreamDati::InjectorNameSize - 1);
        std::strncpy(Dati->DescrizAuto, c.Description.c_str(), TStreamDati::VehicleTextSize - 1);
        return Plain(SaveDeciphered(Path(QStringLiteral("source.cfg"))), true).Text;
    }

    // Loads a configuration file off-line as the family's ECU would, or the built-in
    // configuration when the path is empty.
    void LoadOffLine(const TBuiltinCase& c, const QByteArray& path)
    {
        if (path.isEmpty()) {
            ASSERT_FALSE(FindModuleResource(ResourceFunctionTable.Module, RT_CONFIGURATION, c.Number).empty());
        }
        Dati->SetOfflineIdentity(c.EcuType);
        ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), path.isEmpty() ? c.Number : 0, All,
                                      false));
    }

    // In the update mode the golden file comes from the new source loaded as a file, which loads
    // as the built-in does: the library embeds the new source only when it is built again.
    void Regenerate(const TBuiltinCase& c)
    {
        const QByteArray source = GenerateSource(c);
        WriteFile(BuiltinSourcePath(c.Number), source);
        const QByteArray path = Path(QStringLiteral("new.cfg"));
        WriteFile(QFile::decodeName(path), EncipherText(source, QByteArrayView(Dati->FileCipherKey)));
        LoadOffLine(c, path);
        WriteFile(GoldenPath(c.Number), Plain(SaveDeciphered(Path(QStringLiteral("golden.cfg"))), false).Text);
    }

    QTemporaryDir Dir;
};

class BuiltinConfiguration : public Builtin, public testing::WithParamInterface<TBuiltinCase>
{
};

// An off-line load of the built-in configuration saves exactly the reviewed golden file; the keys
// that depend on the machine hold the running values.
TEST_P(BuiltinConfiguration, LoadsAndSavesAsItsGoldenFile)
{
    const TBuiltinCase& c = GetParam();
    if (Updating()) {
        Regenerate(c);
        GTEST_SKIP() << "regenerated; build again and run without VORNC_UPDATE_GOLDEN";
    }
    ASSERT_NO_FATAL_FAILURE(LoadOffLine(c, {}));
    EXPECT_EQ(Dati->SecondFamily, TStreamDati::IsSecondFamilyType(c.EcuType) ? 1 : 0);
    EXPECT_EQ(Dati->GetOptionFlag(1), c.Cng);
    EXPECT_EQ(Dati->GetOptionFlag(18), c.FullGroup);
    EXPECT_EQ(Dati->TipoIniettoreSoftware, c.Injector);
    EXPECT_EQ(std::string(Dati->DescrizAuto), c.Description);

    const QString name = QStringLiteral("check %1.cfg").arg(c.Number);
    const TPlainConfig saved = Plain(SaveDeciphered(Path(name)), false);
    EXPECT_EQ(saved.MachineValues.at("NomeConfigurazione"), name.toLocal8Bit());
    EXPECT_EQ(saved.MachineValues.at("Prt0000"), QByteArray(Dati->FirmwareVersionText));
    EXPECT_EQ(saved.MachineValues.at("Prt0001"), QByteArray(Dati->ProgramVersionText));
    EXPECT_EQ(saved.MachineValues.at("Prt0002"), QByteArray(Dati->WindowsVersionText));
    const QByteArray golden = ReadFile(GoldenPath(c.Number));
    ASSERT_FALSE(golden.isEmpty()) << "no golden file " << GoldenPath(c.Number).toStdString();
    EXPECT_EQ(FirstDifference(golden, saved.Text), "");
}

// The library's source is what the defaults give today: a block whose defaults or keys changed
// without the sources being regenerated shows here.
TEST_P(BuiltinConfiguration, SourceIsWrittenFromTheDefaults)
{
    const TBuiltinCase& c = GetParam();
    const QByteArray source = ReadFile(BuiltinSourcePath(c.Number));
    ASSERT_FALSE(source.isEmpty());
    EXPECT_EQ(FirstDifference(source, GenerateSource(c)), "");
}

INSTANTIATE_TEST_SUITE_P(Variant, BuiltinConfiguration, testing::ValuesIn(BuiltinCases()),
                         [](const testing::TestParamInfo<TBuiltinCase>& info) {
                             return "Number" + std::to_string(info.param.Number);
                         });

struct TResourceIdCase
{
    int EcuType;
    int Fuel;
    int GroupMode;
    int Injector;
    int Number;
};

class BuiltinResourceId : public Builtin, public testing::WithParamInterface<TResourceIdCase>
{
};

// Every number the program asks for exists and names the built-in of that family, fuel, group
// mode and injector; the ECU type matters only through its family, and the customer codes not at
// all. An injector the variant does not offer takes the combination's default injector, any other
// unknown combination the family's default.
TEST_P(BuiltinResourceId, PicksTheConfigurationOfTheFamilyFuelGroupModeAndInjector)
{
    const TResourceIdCase& c = GetParam();
    EXPECT_EQ(ResourceFunctionTable.GetResourceId(c.EcuType, c.Fuel, c.GroupMode, c.Injector, 18, 0), c.Number);
    EXPECT_EQ(ResourceFunctionTable.GetResourceId(c.EcuType, c.Fuel, c.GroupMode, c.Injector, 0, 0x1234), c.Number);
    EXPECT_FALSE(FindModuleResource(ResourceFunctionTable.Module, RT_CONFIGURATION, c.Number).empty());
}

std::vector<TResourceIdCase> ResourceIdCases()
{
    std::vector<TResourceIdCase> cases;
    for (const TBuiltinCase& b : BuiltinCases())
        cases.push_back({b.EcuType, b.Cng, b.FullGroup, b.Injector, b.Number});
    // Other types of each family, and combinations the variant does not know.
    const TResourceIdCase others[] = {{31, 1, 1, 12, 4},  {53, 0, 1, 33, 10}, {0x10, 1, 0, 5, 19}, {20, 0, 0, 12, 5},
                                      {23, 0, 1, 5, 22},  {72, 1, 1, 33, 16}, {55, 1, 0, 0, 3},   {71, 0, 1, 200, 6},
                                      {55, 2, 0, 12, 1},  {55, 0, 7, 33, 1},  {71, -1, 1, 12, 5}, {20, 1, 3, 5, 5}};
    cases.insert(cases.end(), std::begin(others), std::end(others));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Variant, BuiltinResourceId, testing::ValuesIn(ResourceIdCases()));

// A user's own configuration-file key: the library hands the built-ins out under that key, so
// they still open and load.
TEST_F(Builtin, OpensUnderTheUsersOwnKey)
{
    WriteSettings(QStringLiteral("VornC Demo"), "ConfigFileKey=sz:Another key 42\n");
    ASSERT_TRUE(Dati->SetFileCipherKey(ResourceFunctionTable.GetPass()));
    ASSERT_STREQ(Dati->FileCipherKey, "Another key 42");
    const TBuiltinCase c = BuiltinCases().at(3);
    ASSERT_NO_FATAL_FAILURE(LoadOffLine(c, {}));
    EXPECT_EQ(std::string(Dati->DescrizAuto), c.Description);
    EXPECT_TRUE(Dati->GetOptionFlag(1));
    EXPECT_TRUE(Boxes.Shown().empty());
}
