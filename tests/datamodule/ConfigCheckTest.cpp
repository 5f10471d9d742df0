// Damaged and hostile configuration files: each is refused whole with the read-error text, the
// file's name and the first bad key, and nothing of it reaches the cache or the simulated ECU.
// Files that are merely old or of the other family still load.
#include "ParamFixture.h"

#include "ConfigCheck.h"
#include "ConfigCipher.h"
#include "ConfigIni.h"
#include "SensorCurves.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

constexpr int All = TStreamDati::AllGroups;
constexpr const char* FileName = "customer.vgc";
constexpr uint8_t DisconnectCommand = 1;

QByteArray ReadBytes(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QByteArray& path, const QByteArray& bytes)
{
    QFile file(QFile::decodeName(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The plain text with one line replaced (or removed, for an empty replacement): the line of key
// in section.
QByteArray WithLine(const QByteArray& plain, const QByteArray& section, const QByteArray& key, const QByteArray& line)
{
    QByteArray out;
    QByteArray current;
    for (const QByteArray& l : plain.split('\n')) {
        if (l.isEmpty())
            continue;
        const QByteArray text = l.trimmed();
        if (text.startsWith('['))
            current = text.mid(1, text.size() - 2);
        if (current == section && text.startsWith(key + '=')) {
            if (!line.isEmpty())
                out += line + "\r\n";
            continue;
        }
        out += text + "\r\n";
    }
    return out;
}

// One damage done to a good file: on the enciphered image, or on its plain text.
struct TDamage
{
    const char* Name;
    std::function<QByteArray(const QByteArray& image, const QByteArray& plain, QByteArrayView key)> Make;
    const char* Fault; // "[section] key" named in the refusal; empty: any key
};

QByteArray Enciphered(const QByteArray& plain, QByteArrayView key)
{
    return EncipherText(plain, key);
}

std::function<QByteArray(const QByteArray&, const QByteArray&, QByteArrayView)> Set(const char* section,
                                                                                     const char* key,
                                                                                     const char* value)
{
    return [=](const QByteArray&, const QByteArray& plain, QByteArrayView cipherKey) {
        return Enciphered(WithLine(plain, section, key, QByteArray(key) + '=' + value), cipherKey);
    };
}

std::function<QByteArray(const QByteArray&, const QByteArray&, QByteArrayView)> Remove(const char* section,
                                                                                        const char* key)
{
    return [=](const QByteArray&, const QByteArray& plain, QByteArrayView cipherKey) {
        return Enciphered(WithLine(plain, section, key, {}), cipherKey);
    };
}

// The reducer curve from the file (option 10), with one of its values changed.
std::function<QByteArray(const QByteArray&, const QByteArray&, QByteArrayView)> EcuCurve(const char* key,
                                                                                          const char* value)
{
    return [=](const QByteArray&, const QByteArray& plain, QByteArrayView cipherKey) {
        const QByteArray withOption = WithLine(plain, "Generale", "Flag2", "Flag2=5");
        return Enciphered(WithLine(withOption, "Temperatura", key, QByteArray(key) + '=' + value), cipherKey);
    };
}

const TDamage Damages[] = {
    {"CutAtASection",
     [](const QByteArray&, const QByteArray& plain, QByteArrayView key) {
         return Enciphered(plain.left(plain.indexOf("[AutoCalibrazioneAvanzata]")), key);
     },
     "[AutoCalibrazioneAvanzata] AutoCalibByteArray0"},
    {"OneSectionLeft",
     [](const QByteArray&, const QByteArray&, QByteArrayView key) {
         return Enciphered("[Generale]\r\nFlag1=1044\r\nFlag2=1\r\nFlag3=0\r\n", key);
     },
     "[Generale] Flag4"},
    {"CutMidLine", [](const QByteArray& image, const QByteArray&, QByteArrayView) { return image.left(image.size() / 2); },
     ""},
    {"CutLastByte", [](const QByteArray& image, const QByteArray&, QByteArrayView) { return image.chopped(1); },
     "[Sez0000] Prt0002"},
    {"CutThreeBytes", [](const QByteArray& image, const QByteArray&, QByteArrayView) { return image.chopped(3); },
     "[Sez0000] Prt0002"},
    {"KeyMissing", Remove("Accensione-Cambio", "GiriPerCambio"), "[Accensione-Cambio] GiriPerCambio"},
    {"Int32Max", Set("MappaCoefficientiK", "MappaK3_7", "2147483647"), "[MappaCoefficientiK] MappaK3_7"},
    {"Int32Min", Set("Temperatura", "ParametriTempMotore3", "-2147483648"), "[Temperatura] ParametriTempMotore3"},
    {"AllBitsHex", Set("Generale", "Flag1", "0xFFFFFFFF"), "[Generale] Flag1"},
    {"WordOverByte", Set("Lambda", "RifLambda", "300"), "[Lambda] RifLambda"},
    {"OverWord", Set("RiferimentiGiri", "RifGiri3", "70000"), "[RiferimentiGiri] RifGiri3"},
    {"NegativeUnsigned", Set("Arricchimento", "SafeDelay", "-5"), "[Arricchimento] SafeDelay"},
    {"RandomNumber", Set("Emulazione", "RitardoGiriEmulazione", "1804289383"), "[Emulazione] RitardoGiriEmulazione"},
    {"TooLongForThirtyTwoBits", Set("Generale", "CentCubici", "99999999999"), "[Generale] CentCubici"},
    {"NotANumber", Set("Lambda", "TipoDiLambda", "2x"), "[Lambda] TipoDiLambda"},
    {"KMapTooWide", Set("MappaCoefficientiK", "NumeroColonne", "13"), "[MappaCoefficientiK] NumeroColonne"},
    {"ByteFormCorrectionBeyondAByte",
     [](const QByteArray&, const QByteArray& plain, QByteArrayView key) {
         const QByteArray bytes = WithLine(plain, "PressioneDifferenziale", "CoeffPressDiffByte", "CoeffPressDiffByte=1");
         return Enciphered(WithLine(bytes, "PressioneDifferenziale", "CoeffPressDiff0", "CoeffPressDiff0=500"), key);
     },
     "[PressioneDifferenziale] CoeffPressDiff0"},
    {"CurvePointExtreme", EcuCurve("EcuTempMotore5", "2147483647"), "[Temperatura] EcuTempMotore5"},
    {"CurveOriginExtreme", EcuCurve("ParametriTempMotore3", "-2147483648"), "[Temperatura] ParametriTempMotore3"},
};

} // namespace

class ConfigRefusal : public TParamFixture
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Gas()->SetRetries(0);
        Dati->MessErrReadFile = QStringLiteral("Unreadable file");
        Path = QFile::encodeName(Dir.filePath(QString::fromLatin1(FileName)));
        // A good file: the defaults of a load without source, saved off line.
        ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, "", 0, All, false));
        ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmSaveFile, Path.constData(), 0, All, false));
        Image = ReadBytes(Path);
        Plain = DecipherText(Image, CipherKey());
        ASSERT_TRUE(Plain.contains("[Sez0000]"));
    }

    QByteArrayView CipherKey() const { return QByteArrayView(Dati->FileCipherKey); }

    // Loads the file and writes it into the connected ECU, as opening a file does.
    bool LoadAndWrite() { return Dati->TransferAll(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu, Path.constData(), 0, All, false); }

    QTemporaryDir Dir;
    QByteArray Path;
    QByteArray Image;
    QByteArray Plain;
};

class DamagedFile : public ConfigRefusal, public testing::WithParamInterface<TDamage>
{
};

TEST_P(DamagedFile, IsRefusedWithItsNameAndKeyAndNothingReachesTheCacheOrTheEcu)
{
    const TDamage& damage = GetParam();
    WriteBytes(Path, damage.Make(Image, Plain, CipherKey()));
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->Flag1 = 0x4321; // the file holds 1044
    Dati->MappaK[0] = 77;
    Boxes.Answer(IDNO);

    EXPECT_FALSE(LoadAndWrite());

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    const QString expected = QStringLiteral("Unreadable file\n") + QLatin1String(FileName);
    EXPECT_TRUE(Boxes.Shown()[0].Text.startsWith(expected)) << Boxes.Shown()[0].Text.toStdString();
    if (*damage.Fault) {
        EXPECT_EQ(Boxes.Shown()[0].Text, expected + QLatin1Char('\n') + QLatin1String(damage.Fault));
    }
    EXPECT_EQ(Dati->Flag1, 0x4321);
    EXPECT_EQ(Dati->MappaK[0], 77);
    EXPECT_FALSE(Dati->ConfigFileOpen);
    // The ECU sees the session end and nothing else: no begin-write, no value.
    for (const auto& frame : Sim.Trace()) {
        EXPECT_EQ(frame.at(0) >> 3, int(fgCommand));
        EXPECT_EQ(frame.at(1), DisconnectCommand);
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFile, testing::ValuesIn(Damages),
                         [](const testing::TestParamInfo<TDamage>& info) { return info.param.Name; });

TEST_F(ConfigRefusal, AGoodFileLoadsAndIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(LoadAndWrite());
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(Sim.Param(uint8_t(ParamIdTable[3]), 0), 1044);
}

// Keys that older files lack keep their defaults, and a file of the other family lacks that
// family's keys: both load.
TEST_F(ConfigRefusal, KeysAFileMayLackKeepTheirDefaults)
{
    QByteArray plain = Plain;
    for (const auto& [section, key] : {std::pair("Generale", "Ufficiale"), std::pair("Generale", "Potenza"),
                                       std::pair("SensoreDiLivello", "TipoSensore")})
        plain = WithLine(plain, section, key, {});
    WriteBytes(Path, EncipherText(plain, CipherKey()));
    Dati->SecondFamily = 1;
    Dati->Potenza = 3;

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, Path.constData(), 0, All, false));

    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_TRUE(Dati->IsOfficialConfig());
    EXPECT_EQ(Dati->Potenza, 0);
    EXPECT_EQ(Dati->InjectionSequence[1], 1); // the second family's default: its keys are not in the file
}

// With option 10 the reducer curve is the file's characteristic; one that makes no curve is not
// taken, as one from the ECU is not: the built-in curve stays.
TEST_F(ConfigRefusal, AFileCurveThatDoesNotRiseIsNotTaken)
{
    const TSensorCurve builtin = ReducerTempCurve;
    WriteBytes(Path, EcuCurve("ParametriTempMotore2", "-5")(Image, Plain, CipherKey()));

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, Path.constData(), 0, All, false));

    EXPECT_TRUE(Dati->GetOptionFlag(10));
    EXPECT_EQ(Dati->ParametriTempMotore[2], -5);
    EXPECT_EQ(ReducerTempCurve.Step, builtin.Step);
    EXPECT_TRUE(std::equal(builtin.Points, builtin.Points + builtin.Count, ReducerTempCurve.Points));
}

TEST(ConfigCheckEnd, AFileEndsAfterAWholeLine)
{
    const QByteArray key = "k3y";
    const QByteArray plain = "[Generale]\r\nFlag1=1044\r\n[Sez0000]\r\nPrt0000=5.2\r\n";
    const QByteArray image = EncipherText(plain, key);
    EXPECT_FALSE(TConfigCheck::CheckEnd(image, key));
    for (const int cut : {1, 2, 3, 5}) {
        const auto fault = TConfigCheck::CheckEnd(image.chopped(cut), key);
        ASSERT_TRUE(fault) << cut;
        EXPECT_EQ(fault->Section, "Sez0000");
        EXPECT_EQ(fault->Key, "Prt0000");
    }
}
