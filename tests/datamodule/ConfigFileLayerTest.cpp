// The configuration-file layer of the data module on real files: enciphered saves, loads, the
// built-in configurations of the Resources library, and no plain copy left behind.
#include "ConfigCipher.h"
#include "DataModuleFixture.h"
#include "FileSizeLimit.h"
#include "TransferError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file never
// compares equal to an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Each test runs a TStreamDati bound to Resources.dll, with its configuration file in a folder of
// its own and TMPDIR pointed at a second folder, so any plain copy the layer leaves behind can be
// listed there.
class ConfigFileLayer : public TDataModuleFixture
{
protected:
    void SetUp() override
    {
        PreviousTemp = qgetenv("TMPDIR");
        // Set before the data module starts, so a temporary file it creates lands in TempFolder;
        // the earlier value is kept for TearDown.
        qputenv("TMPDIR", TempFolder.path().toUtf8());
        BindVariant("Resources.dll");
        Dati = Start(WithFakeProtocol());
        Dati->LoadMessageTexts();
        // Later tests compare thrown texts with these three messages, so each must have been
        // loaded.
        ASSERT_FALSE(Dati->MessErrReadFile.isEmpty());
        ASSERT_FALSE(Dati->MessErrReadResource.isEmpty());
        ASSERT_FALSE(Dati->MessErrEndLoadSave.isEmpty());
        // Only the name is set here: no file exists until a save.
        Dati->SetFileName(Files.filePath("car.vgc"));
    }
    void TearDown() override
    {
        // Dati is destroyed first, while TMPDIR still names the test folder and before the base
        // TearDown frees the resource library.
        Dati.reset();
        qputenv("TMPDIR", PreviousTemp);
        TDataModuleFixture::TearDown();
    }

    // The plain copies in the temporary folder.
    QStringList TempFiles() const { return QDir(TempFolder.path()).entryList(QDir::Files | QDir::Hidden); }

    // Runs the action and returns the text of the TTransferError it throws, or a marker when it
    // returns normally; any other exception passes through.
    QString Thrown(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const TTransferError& error) {
            return error.Text;
        }
        return QStringLiteral("<nothing thrown>");
    }

    // Writes five keys, switching between two sections, so the saved order shows grouping by first
    // write: [Generale] gets DescrizAuto, CentCubici and Ufficiale, [Sez0004] gets Prt0001 and
    // Hex.
    void SaveSample()
    {
        Dati->OpenConfigFile(false);
        Dati->IniWriteString("Opel Astra", "DescrizAuto", "Generale");
        Dati->IniWriteInteger(-12, "Prt0001", "Sez0004");
        Dati->IniWriteInteger(1400, "CentCubici", "Generale");
        Dati->IniWriteBool(1, "Ufficiale", "Generale");
        Dati->IniWriteString("0x1F", "Hex", "Sez0004");
        Dati->CloseConfigFile(false);
    }

    QTemporaryDir TempFolder;
    QTemporaryDir Files;
    QByteArray PreviousTemp;
    std::unique_ptr<TStreamDati> Dati;
};

TEST_F(ConfigFileLayer, ASaveIsEncipheredAndKeepsTheOrderOfFirstWriting)
{
    SaveSample();
    const QByteArray image = ReadFile(Dati->FileName);
    ASSERT_TRUE(image.startsWith("ENCRYPTED_VLMJ_FILE\r\n"));
    EXPECT_EQ(DecipherText(image, Dati->FileCipherKey),
              "DECRYPTED_VLMJ_FILE\r\n"
              "[Generale]\r\nDescrizAuto=Opel Astra\r\nCentCubici=1400\r\nUfficiale=1\r\n"
              "[Sez0004]\r\nPrt0001=-12\r\nHex=0x1F\r\n");
    // The plain text used on the way must not remain in TMPDIR, and the close must bring
    // ConfigFileOpen back to 0.
    EXPECT_TRUE(TempFiles().isEmpty());
    EXPECT_EQ(Dati->ConfigFileOpen, 0);
}

TEST_F(ConfigFileLayer, ALoadReadsBackEveryKindOfValue)
{
    SaveSample();
    Dati->OpenConfigFile(true);
    int32_t value = 5;
    EXPECT_TRUE(Dati->IniReadInteger(value, "Prt0001", "sez0004")); // names compare without case
    EXPECT_EQ(value, -12);
    // The text 0x1F written by SaveSample reads as 31.
    EXPECT_TRUE(Dati->IniReadInteger(value, "Hex", "Sez0004"));
    EXPECT_EQ(value, 31);
    EXPECT_TRUE(Dati->IniReadInteger(value, "DescrizAuto", "Generale")); // not a number: 0, present
    EXPECT_EQ(value, 0);
    value = 5;
    // An absent key returns false and leaves the caller's value as it was, here 5.
    EXPECT_FALSE(Dati->IniReadInteger(value, "Absent", "Generale"));
    EXPECT_EQ(value, 5);
    uint8_t flag = 0;
    // Any nonzero integer reads as true, so 1400 gives 1.
    EXPECT_TRUE(Dati->IniReadBool(flag, "CentCubici", "Generale"));
    EXPECT_EQ(flag, 1);
    char text[8] = "xxxxxxx";
    // A size of 5 keeps four characters and the terminator: Opel Astra becomes Opel.
    EXPECT_TRUE(Dati->IniReadString(text, "DescrizAuto", "Generale", 5));
    EXPECT_STREQ(text, "Opel");
    Dati->DiscardConfigFile();
    // After the discard nothing is open, so the read fails.
    EXPECT_FALSE(Dati->IniReadInteger(value, "Prt0001", "Sez0004"));
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(ConfigFileLayer, OpeningTwiceKeepsTheFirstSourceAndClosingNothingDoesNothing)
{
    // Closing with nothing open writes no file.
    Dati->CloseConfigFile(false);
    EXPECT_FALSE(QFile::exists(Dati->FileName));
    Dati->OpenConfigFile(false);
    Dati->IniWriteInteger(1, "A", "S");
    Dati->OpenConfigFile(true); // the file does not exist: ignored, the empty source stays
    int32_t value = 0;
    EXPECT_TRUE(Dati->IniReadInteger(value, "A", "S"));
    // Discarding drops the written key without saving, so the file still does not exist.
    Dati->DiscardConfigFile();
    EXPECT_FALSE(QFile::exists(Dati->FileName));
}

TEST_F(ConfigFileLayer, ATextValueNeverAddsKeys)
{
    Dati->OpenConfigFile(false);
    // The value carries line breaks and a section header with a key; the load below must not find
    // that key.
    Dati->IniWriteString("Astra\r\n[Sez0004]\r\nPrt0001=99", "DescrizAuto", "Generale");
    Dati->CloseConfigFile(false);
    Dati->OpenConfigFile(true);
    int32_t value = 0;
    EXPECT_FALSE(Dati->IniReadInteger(value, "Prt0001", "Sez0004"));
    Dati->DiscardConfigFile();
}

struct TUnreadableCase
{
    const char* Name;
    std::function<void(TStreamDati&)> Spoil;
    friend void PrintTo(const TUnreadableCase& c, std::ostream* os) { *os << c.Name; }
};

class UnreadableFile : public ConfigFileLayer, public testing::WithParamInterface<TUnreadableCase>
{
};

TEST_P(UnreadableFile, IsReportedWithTheReadErrorAndLeavesNothingOpen)
{
    SaveSample();
    // Spoils either the saved file or the key before the load.
    GetParam().Spoil(*Dati);
    EXPECT_EQ(Thrown([this] { Dati->OpenConfigFile(true); }), Dati->MessErrReadFile);
    EXPECT_EQ(Dati->ConfigFileOpen, 0);
    EXPECT_TRUE(TempFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFile,
    testing::Values(TUnreadableCase{"Missing", [](TStreamDati& d) { QFile::remove(d.FileName); }},
                    TUnreadableCase{"WrongKey", [](TStreamDati& d) { d.SetFileCipherKey("another key"); }},
                    TUnreadableCase{"Damaged",
                                    [](TStreamDati& d) {
                                        // Overwrites the save with the enciphered header line and
                                        // 300 filler bytes, which do not decipher to a
                                        // configuration.
                                        QFile file(d.FileName);
                                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                        file.write(QByteArray("ENCRYPTED_VLMJ_FILE\r\n") + QByteArray(300, '\x01'));
                                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ConfigFileLayer, AFailedSaveKeepsTheOldFileAndReportsTheSaveError)
{
    SaveSample();
    const QByteArray old = ReadFile(Dati->FileName);
    Dati->OpenConfigFile(false);
    // A value of 8000 bytes makes the saved text larger than the 4096 given to the limit below.
    Dati->IniWriteString(QByteArray(8000, 'x').constData(), "DescrizAuto", "Generale");
    {
        // The limit is scoped to the close alone, so reading the old file back afterwards is not
        // limited.
        const TFileSizeLimit limit(4096);
        EXPECT_EQ(Thrown([this] { Dati->CloseConfigFile(false); }), Dati->MessErrEndLoadSave);
    }
    // The failed save must leave the earlier file unchanged, byte for byte.
    EXPECT_EQ(ReadFile(Dati->FileName), old);
    EXPECT_EQ(Dati->ConfigFileOpen, 0);
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(ConfigFileLayer, BuiltinConfigurationsComeFromTheResourcesLibrary)
{
    // Number 1 names a configuration inside the bound Resources.dll, not a file.
    Dati->OpenBuiltinConfig(1);
    char text[51] = {};
    // sizeof text passes all 51 bytes, room for a value of 50 characters.
    EXPECT_TRUE(Dati->IniReadString(text, "DescrizAuto", "Generale", sizeof text));
    EXPECT_STREQ(text, "LPG sequential, injector 12");
    int32_t flags = 0;
    EXPECT_TRUE(Dati->IniReadInteger(flags, "Flag1", "Generale"));
    EXPECT_EQ(flags & 0x02, 0); // LPG
    Dati->DiscardConfigFile();
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(ConfigFileLayer, AMissingBuiltinConfigurationIsReportedAndLeavesNothingBehind)
{
    // Number 99 has neither a configuration nor a container in the library; both opens throw the
    // resource error and leave nothing open.
    EXPECT_EQ(Thrown([this] { Dati->OpenBuiltinConfig(99); }), Dati->MessErrReadResource);
    EXPECT_EQ(Thrown([this] { Dati->OpenBuiltinContainer(99); }), Dati->MessErrReadResource);
    EXPECT_EQ(Dati->ConfigFileOpen, 0);
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(ConfigFileLayer, TheCipherKeyTakesAtMostFortyNineCharacters)
{
    // 49 characters fit; 50 are refused, and the earlier key stays, as the last check shows.
    EXPECT_TRUE(Dati->SetFileCipherKey(std::string(49, 'k').c_str()));
    EXPECT_FALSE(Dati->SetFileCipherKey(std::string(50, 'x').c_str()));
    EXPECT_EQ(std::string(Dati->FileCipherKey), std::string(49, 'k'));
}
