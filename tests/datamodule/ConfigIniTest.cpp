/*
 * Checks TConfigIni, the configuration text held in memory, touching files only in the last test.
 * Writes keep sections and keys in the order they were first written and replace values in place.
 * Lookups ignore case, including Windows-1252 letters. Integers read as decimal or hexadecimal
 * within 32 bits, booleans as nonzero integers, and absent keys as std::nullopt. A value never
 * breaks its line, names that could not read back are refused, and a Parse of text that is no
 * configuration fails and leaves the object empty.
 */
#include "ConfigIni.h"

#include "ConfigCipher.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ConfigIniTest, KeepsNamesAsWrittenAndTheOrderOfFirstWriting)
{
    TConfigIni ini;
    ASSERT_TRUE(ini.WriteString("Generale", "NomeConfigurazione", "Demo"));
    ASSERT_TRUE(ini.WriteInteger("Accensione-Cambio", "N cilindri", 4));
    ASSERT_TRUE(ini.WriteInteger("Generale", "Euro", -3));
    ASSERT_TRUE(ini.WriteBool("Sez0004", "Prt0003", true));
    ASSERT_TRUE(ini.WriteInteger("GENERALE", "nomeconfigurazione", 7)); // replaces in place
    ASSERT_TRUE(ini.WriteBool("sez0004", "Prt0001", false));

    // The replaced key keeps the spelling first written, and Prt0001 written to sez0004 joins
    // Sez0004 after Prt0003.
    EXPECT_EQ(ini.Text(), "[Generale]\r\nNomeConfigurazione=7\r\nEuro=-3\r\n"
                          "[Accensione-Cambio]\r\nN cilindri=4\r\n"
                          "[Sez0004]\r\nPrt0003=1\r\nPrt0001=0\r\n");
}

TEST(ConfigIniTest, FindsNamesWithoutRegardToCase)
{
    TConfigIni ini;
    ASSERT_TRUE(ini.Parse("[Accensione-Cambio]\r\nN cilindri=6\r\nDescriz\xC8=x\r\n"));
    EXPECT_EQ(ini.ReadInteger("accensione-cambio", "n CILINDRI"), 6);
    EXPECT_EQ(ini.ReadString("ACCENSIONE-CAMBIO", "descriz\xE8"), "x"); // È and è, Windows-1252
    // Only case is ignored: a space instead of a hyphen, or a missing space, makes another name.
    EXPECT_FALSE(ini.HasKey("Accensione Cambio", "N cilindri"));
    EXPECT_FALSE(ini.HasKey("Accensione-Cambio", "Ncilindri"));
}

struct TIntegerCase
{
    const char* text;
    int32_t value;
};

TEST(ConfigIniTest, ReadsIntegersInDecimalAndHexadecimal)
{
    // Hex takes 0x, 0X or $ and fills 32 bits, so $FFFFFFFF is -1 and 0x80000000 is INT32_MIN;
    // decimal outside int32_t, more than eight hex digits, trailing text, a sign before hex, a
    // decimal point or a bare prefix give 0; spaces around the number are ignored.
    const TIntegerCase cases[] = {
        {"12", 12},          {"-7", -7},          {"+5", 5},
        {"0", 0},            {"0x1F", 31},        {"0X1f", 31},
        {"$FF", 255},        {"$FFFFFFFF", -1},   {"0x80000000", INT32_MIN},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"2147483648", 0},   {"0x100000000", 0},  {"abc", 0},
        {"", 0},             {"12abc", 0},        {"0x", 0},
        {"$", 0},            {"-", 0},            {"1.5", 0},
        {"-0x10", 0},        {" 42 ", 42},
    };
    TConfigIni ini;
    for (const auto& c : cases) {
        // The same key is rewritten on each pass, so each read sees only this case's text.
        ASSERT_TRUE(ini.WriteString("S", "K", c.text));
        EXPECT_EQ(ini.ReadInteger("S", "K"), c.value) << c.text; // present, whatever the text
    }
}

TEST(ConfigIniTest, BooleansAreNonZeroIntegers)
{
    TConfigIni ini;
    // $10 is 16, nonzero, so true; abc reads as the integer 0, so false.
    ASSERT_TRUE(ini.Parse("[S]\r\nTwo=2\r\nZero=0\r\nText=abc\r\nHex=$10\r\n"));
    EXPECT_EQ(ini.ReadBool("S", "Two"), true);
    EXPECT_EQ(ini.ReadBool("S", "Zero"), false);
    EXPECT_EQ(ini.ReadBool("S", "Text"), false);
    EXPECT_EQ(ini.ReadBool("S", "Hex"), true);
    EXPECT_EQ(ini.ReadBool("S", "Absent"), std::nullopt);
    EXPECT_EQ(ini.ReadInteger("Absent", "Two"), std::nullopt);
    EXPECT_EQ(ini.ReadString("S", "Absent"), std::nullopt);
}

TEST(ConfigIniTest, ValueNeverBreaksItsLine)
{
    TConfigIni ini;
    // 25 bytes, counting the NUL, where a plain C string would stop.
    ASSERT_TRUE(ini.WriteString("Generale", "DescrizAuto", QByteArray("Fiat\r\nEuro=9\n[Hack]\rX=1\0Y", 25)));
    ASSERT_TRUE(ini.WriteInteger("Generale", "Euro", 4));

    TConfigIni reread;
    ASSERT_TRUE(reread.Parse(ini.Text()));
    // Every CR, LF and NUL became a space, so Fiat followed by CRLF gives two spaces, and the
    // embedded section and keys stay text of the one value.
    EXPECT_EQ(reread.ReadString("Generale", "DescrizAuto"), "Fiat  Euro=9 [Hack] X=1 Y");
    EXPECT_EQ(reread.ReadInteger("Generale", "Euro"), 4);
    EXPECT_FALSE(reread.HasKey("Hack", "X"));
    // Parsing and writing again gives the same bytes.
    EXPECT_EQ(reread.Text(), ini.Text());
}

TEST(ConfigIniTest, RefusesNamesThatWouldNotReadBack)
{
    const struct
    {
        const char* section;
        const char* key;
    } cases[] = {
        {"", "K"},         {"S", ""},       {"A]B", "K"},   {"S\r\n[T", "K"},
        {"S", "K=V"},      {"S", "[T]"},    {"S", "K\nL"},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so the emptiness check sees only this refused write.
        TConfigIni ini;
        EXPECT_FALSE(ini.WriteString(c.section, c.key, "1")) << c.section << " / " << c.key;
        EXPECT_TRUE(ini.IsEmpty());
    }
}

TEST(ConfigIniTest, IgnoresTheLinesBeforeTheFirstSection)
{
    TConfigIni ini;
    // Lines before [S] are dropped, blank lines skipped, a line ending in LF alone accepted, and
    // each line split at its first equals sign only.
    ASSERT_TRUE(ini.Parse(QByteArray(DecipheredMarker) + "\r\nStray=1\r\n[S]\r\n\r\nK=v=w\r\nK=second\nL=\r\n"));
    EXPECT_FALSE(ini.HasKey("S", "Stray"));
    EXPECT_EQ(ini.ReadString("S", "K"), "v=w"); // a repeated key keeps its first value
    EXPECT_EQ(ini.ReadString("S", "L"), "");
    // Text writes back only what was kept, with CRLF line ends.
    EXPECT_EQ(ini.Text(), "[S]\r\nK=v=w\r\nL=\r\n");
}

TEST(ConfigIniTest, TextThatIsNoConfigurationIsRefused)
{
    const QByteArray good = "[Generale]\r\nEuro=4\r\n[Sez0004]\r\nPrt0001=12\r\n";
    const struct
    {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"no section", "Euro=4\r\nPrt0001=12\r\n"},
        {"line without equals sign", "[Generale]\r\nEuro 4\r\n"},
        {"line without key", "[Generale]\r\n=4\r\n"},
        {"NUL byte", QByteArray("[Generale]\r\nEuro=4\0\r\n", 21)},
        {"wrong key", DecipherText(EncipherText(good, "right key"), "wrong key")},
        {"damaged", DecipherText(EncipherText(good, "k").sliced(0, 30) + QByteArray(20, '\x5A'), "k")},
        {"not enciphered", DecipherText(good, "k")},
    };
    for (const auto& c : cases) {
        TConfigIni ini;
        // The old key shows that a refused Parse empties the object instead of keeping what it
        // held.
        ini.WriteInteger("Old", "Key", 1);
        EXPECT_FALSE(ini.Parse(c.text)) << c.name;
        EXPECT_TRUE(ini.IsEmpty()) << c.name;
    }
    TConfigIni ini;
    // The same text deciphered with the right key parses.
    EXPECT_TRUE(ini.Parse(DecipherText(EncipherText(good, "right key"), "right key")));
    EXPECT_EQ(ini.ReadInteger("Sez0004", "Prt0001"), 12);
}

TEST(ConfigIniTest, SavesAndLoadsEightBitTextThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("_mt0001.tmp");
    TConfigIni ini;
    ini.WriteString("Generale", "Motore", "1.4 16V \x80 \xE8");
    ini.WriteInteger("Generale", "CentCubici", 1368);
    // The saved bytes are the text itself: CRLF ends, and the bytes 0x80 and 0xE8 unchanged.
    ASSERT_TRUE(ini.Save(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Generale]\r\nMotore=1.4 16V \x80 \xE8\r\nCentCubici=1368\r\n");

    TConfigIni loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.ReadString("generale", "motore"), "1.4 16V \x80 \xE8");
    // Loading an absent file and saving into a folder that does not exist both return false.
    EXPECT_FALSE(loaded.Load(dir.filePath("absent")));
    EXPECT_FALSE(ini.Save(dir.filePath("missing/_mt0002.tmp")));
}

} // namespace
