#include "ConfigCipher.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "TempFolderFixture.h"

#include <gtest/gtest.h>

namespace {

const QByteArray EncipheredLine = QByteArray(EncipheredMarker) + "\r\n";
const QByteArray DecipheredLine = QByteArray(DecipheredMarker) + "\r\n";

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

struct TKnownBody
{
    const char* name;
    QByteArray plain;
    QByteArray key;
    QByteArray body; // the enciphered bytes behind the marker line
};

// Bodies worked out by hand from the key stream (key byte << (n mod 5)), the chaining with the
// previous plain byte and the falling counter, and the two extra bytes after a chained line.
const TKnownBody KnownBodies[] = {
    // One-byte key: the key stream is 41 82 04 08 10, repeating every five bytes.
    {"simple run, one-byte key", "[Generale]\r\n", "A", Hex("1AC561667533E3686D4D4C88")},
    // P r t 0 simple, "003=12" CR LF chained (counter 00 down to F9), then CR LF in the key stream.
    {"one chained line", "Prt0003=12\r\n", "A", Hex("11F0703810BE7FF7F8E8847C0902")},
    // The second line's first chained byte (offset 17) uses the counter where the first line
    // left it (F9): '0' ^ '0' ^ F9 ^ 04 = FD.
    {"counter carried over lines", "Prt0001=5\r\nPrt0002=7\r\n", "A",
     Hex("11F0703810BE7DF5FCD3BC8F0E586235B2FDF0E5B87DCAFC1D4B")},
    // Prt0 inside a value switches to chained mode as well.
    {"Prt0 inside a value", "[Sez0004]\r\nPrt0003=12\r\nX=Prt0ab\r\n", "Key",
     Hex("109981226049A6A095BD6FA25E5CA04B3519ABA081536AC5BA3DCF7C5AE47B6310C1A2749C")},
};

TEST(ConfigCipherTest, EnciphersKnownBodies)
{
    for (const auto& c : KnownBodies)
        EXPECT_EQ(EncipherText(c.plain, c.key), EncipheredLine + c.body) << c.name;
}

TEST(ConfigCipherTest, DeciphersKnownBodies)
{
    for (const auto& c : KnownBodies) {
        EXPECT_EQ(DecipherText(EncipheredLine + c.body, c.key), DecipheredLine + c.plain) << c.name;
        // Without the marker the body starts at the first byte; the plain marker line is still
        // written first.
        EXPECT_EQ(DecipherText(c.body, c.key), DecipheredLine + c.plain) << c.name;
    }
}

TEST(ConfigCipherTest, ChainedRunAtTheEndGetsNoExtraBytes)
{
    const QByteArray plain = "[S]\r\nPrt0001=7";
    const QByteArray image = EncipherText(plain, "k");
    EXPECT_EQ(image.size(), EncipheredLine.size() + plain.size());
    EXPECT_EQ(DecipherText(image, "k"), DecipheredLine + plain);
}

TEST(ConfigCipherTest, ImageCutBeforeTheExtraBytesEndsAtTheLineEnd)
{
    const QByteArray image = EncipherText("Prt0003=12\r\nPrt0004=1\r\n", "A");
    const qsizetype lineEnd = EncipheredLine.size() + 12; // behind the first line's LF
    for (const qsizetype cut : {lineEnd, lineEnd + 1})
        EXPECT_EQ(DecipherText(image.first(cut), "A"), DecipheredLine + "Prt0003=12\r\n") << cut;
}

TEST(ConfigCipherTest, PlainMarkerAndTheSpaceBehindItAreNotEnciphered)
{
    const QByteArray text = "[Generale]\r\nPrt0001=1\r\n";
    EXPECT_EQ(EncipherText(DecipheredLine + "\r\n \t" + text, "key"), EncipherText(text, "key"));
    // A longer first word is no marker and is enciphered like any text.
    const QByteArray notMarker = QByteArray(DecipheredMarker) + "X\r\n" + text;
    EXPECT_EQ(DecipherText(EncipherText(notMarker, "key"), "key"), DecipheredLine + notMarker);
}

TEST(ConfigCipherTest, EveryByteOfALongKeyIsUsed)
{
    const QByteArray plain(60, 'a'); // no Prt0: the key stream alone
    QByteArray key(49, 'k');
    const QByteArray first = EncipherText(plain, key);
    key[48] = 'x';
    const QByteArray second = EncipherText(plain, key);
    for (qsizetype i = 0; i < plain.size(); ++i)
        EXPECT_EQ(first[EncipheredLine.size() + i] != second[EncipheredLine.size() + i], i == 48) << i;
}

// Random configuration-like texts: sections, numbered keys (chained), named keys, values of
// any 8-bit bytes, lone CR and LF, "Prt0" inside values, and texts that end mid-line.
QByteArray RandomIniText(QRandomGenerator& random)
{
    QByteArray text;
    const int sections = random.bounded(1, 6);
    for (int s = 0; s < sections; ++s) {
        text += "[Sez" + QByteArray::number(s).rightJustified(4, '0') + "]\r\n";
        const int keys = random.bounded(0, 20);
        for (int k = 0; k < keys; ++k) {
            text += random.bounded(2) ? "Prt" + QByteArray::number(k).rightJustified(4, '0')
                                      : QByteArray("N cilindri");
            text += '=';
            const int length = random.bounded(0, 12);
            for (int i = 0; i < length; ++i)
                text += static_cast<char>(random.bounded(256));
            if (random.bounded(4) == 0)
                text += "Prt0";
            text += "\r\n";
        }
    }
    if (random.bounded(2))
        text.chop(random.bounded(0, 3));
    return text;
}

TEST(ConfigCipherTest, RandomTextsComeBackWhole)
{
    QRandomGenerator random(20240607);
    for (int round = 0; round < 200; ++round) {
        const QByteArray text = RandomIniText(random);
        QByteArray key(random.bounded(1, 50), '\0');
        for (char& c : key)
            c = static_cast<char>(random.bounded(1, 256));
        EXPECT_EQ(DecipherText(EncipherText(text, key), key), DecipheredLine + text) << round;
    }
}

TEST(ConfigCipherTest, EmptyKeyIsRefused)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.ini");
    const QString cipher = dir.filePath("config.cfg");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[A]\r\nB=1\r\n");
    file.close();

    EXPECT_TRUE(EncipherText("[A]", "").isEmpty());
    EXPECT_TRUE(DecipherText(EncipheredLine + "x", "").isEmpty());
    EXPECT_FALSE(EncipherFile(plain, cipher, ""));
    EXPECT_FALSE(QFile::exists(cipher));
    EXPECT_FALSE(DecipherFile(plain, cipher, ""));
    EXPECT_FALSE(DecipherBuffer(EncipheredLine + "x", cipher, ""));
    EXPECT_FALSE(QFile::exists(cipher));
}

class ConfigCipherFileTest : public TTempFolderFixture
{
};

TEST_F(ConfigCipherFileTest, FilesRoundTripByteForByte)
{
    const QByteArray text = "[Generale]\r\nCentralina=\xE8 \r\nPrt0001=12\r\n\n\r";
    Write(Path("plain.ini"), text);
    ASSERT_TRUE(EncipherFile(Path("plain.ini"), Path("config.cfg"), "secret"));
    EXPECT_EQ(Read(Path("config.cfg")), EncipherText(text, "secret"));
    ASSERT_TRUE(DecipherFile(Path("config.cfg"), Path("copy.tmp"), "secret"));
    EXPECT_EQ(Read(Path("copy.tmp")), DecipheredLine + text);
}

TEST_F(ConfigCipherFileTest, MissingSourceLeavesTheTargetAlone)
{
    Write(Path("target"), "old");
    EXPECT_FALSE(EncipherFile(Path("absent"), Path("target"), "k"));
    EXPECT_FALSE(DecipherFile(Path("absent"), Path("target"), "k"));
    EXPECT_EQ(Read(Path("target")), "old");
}

TEST_F(ConfigCipherFileTest, DecipherFileReplacesTheWholePlainFile)
{
    Write(Path("copy.tmp"), QByteArray(500, 'z'));
    Write(Path("config.cfg"), EncipherText("[A]\r\n", "k"));
    ASSERT_TRUE(DecipherFile(Path("config.cfg"), Path("copy.tmp"), "k"));
    EXPECT_EQ(Read(Path("copy.tmp")), DecipheredLine + "[A]\r\n");
}

struct TBufferCase
{
    const char* name;
    QByteArray image;
    bool result;
    QByteArray plain; // the plain file's content when result is true
};

TEST_F(ConfigCipherFileTest, DecipherBufferChecksTheImage)
{
    const QByteArray body = EncipherText("[A]\r\nPrt0001=3\r\n", "k").sliced(EncipheredLine.size());
    const TBufferCase cases[] = {
        {"null image", QByteArray(), false, {}},
        {"no bytes", QByteArray(""), false, {}},
        {"marker alone", EncipheredMarker, true, DecipheredLine},
        {"marker and CR", QByteArray(EncipheredMarker) + "\r", true, DecipheredLine},
        {"marker line and body", EncipheredLine + body, true, DecipheredLine + "[A]\r\nPrt0001=3\r\n"},
        {"body without marker", body, true, DecipheredLine + "[A]\r\nPrt0001=3\r\n"},
        {"shorter than the marker", QByteArray(EncipheredMarker).first(10), true,
         DecipherText(QByteArray(EncipheredMarker).first(10), "k")},
    };
    for (const auto& c : cases) {
        QFile::remove(Path("copy.tmp"));
        EXPECT_EQ(DecipherBuffer(c.image, Path("copy.tmp"), "k"), c.result) << c.name;
        if (c.result) {
            EXPECT_EQ(Read(Path("copy.tmp")), c.plain) << c.name;
        }
    }
    EXPECT_FALSE(DecipherBuffer(EncipheredLine + body, QString(), "k"));
    EXPECT_FALSE(DecipherBuffer(EncipheredLine + body, Path("missing/copy.tmp"), "k"));
}

} // namespace

TEST_F(ConfigCipherFileTest, FailedEncipheredSaveKeepsTheOldConfiguration)
{
    const QByteArray oldImage = EncipherText("[Generale]\r\nEuro=3\r\n", "k");
    Write(Path("config.cfg"), oldImage);
    Write(Path("plain.ini"), "[Generale]\r\nEuro=4\r\nDescrizAuto=" + QByteArray(4096, 'x') + "\r\n");
    {
        const TFileSizeLimit limit(4096);
        EXPECT_FALSE(EncipherFile(Path("plain.ini"), Path("config.cfg"), "k"));
    }
    EXPECT_EQ(Read(Path("config.cfg")), oldImage);
    EXPECT_EQ(Files(), QStringList({"config.cfg", "plain.ini"}));
}
