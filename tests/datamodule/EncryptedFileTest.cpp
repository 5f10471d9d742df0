/*
 * Checks the RC4 cipher and the MD5 hash against known test vectors. It then checks that
 * containers built by BuildContainer with a password-derived header decipher back to their plain
 * text, both when the result goes to a file through DecryptBufferToFile and when it goes to a
 * firmware block through DecryptFileToBuffer. The fixture gives each test a temporary directory in
 * which files are written, read back and overwritten between cases.
 */
#include "EncryptedFile.h"

#include "ContainerBuilder.h"
#include "Rc4.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Digests are compared as the lowercase hex that toHex produces, and the input text is streamed
// into the failure message to name the failing case.
TEST(Rc4Md5Test, Md5MatchesPublishedVectors)
{
    const struct
    {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCryptographicHash::hash(c.text, QCryptographicHash::Md5).toHex(), c.digest) << c.text;
}

struct TRc4Case
{
    QByteArray key;
    QByteArray plain;
    QByteArray cipher; // hexadecimal
};

// Each cipher value is the lowercase hex of the plain text after one pass of the key stream; the
// first three keys are used as their text bytes, the last as raw bytes from hex.
const TRc4Case Rc4Vectors[] = {
    {"Key", "Plaintext", "bbf316e8d940af0ad3"},
    {"Wiki", "pedia", "1021bf0420"},
    {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    // Key stream of the 40-bit key 0102030405, offsets 0 and 16.
    {QByteArray::fromHex("0102030405"), QByteArray(32, '\0'),
     "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
};

TEST(Rc4Md5Test, Rc4MatchesPublishedVectors)
{
    for (const auto& c : Rc4Vectors) {
        QByteArray data = c.plain;
        // Apply enciphers the buffer in place, so data holds the cipher afterwards.
        TRc4(c.key).Apply(data.data(), data.size());
        EXPECT_EQ(data.toHex(), c.cipher) << c.key.toStdString();
        // The test helper's own RC4 is held to the same vectors as TRc4.
        EXPECT_EQ(ReferenceRc4(c.key, c.plain).toHex(), c.cipher) << "test helper";
    }
}

TEST(Rc4Md5Test, Rc4InPiecesIsOneStream)
{
    QByteArray whole(1000, 'p');
    QByteArray pieces = whole;
    TRc4("key").Apply(whole.data(), whole.size());
    TRc4 cipher("key");
    // Pieces of 255 bytes give three full pieces and a last one of 1000 - 765 = 235; the result
    // equals the single pass only if one TRc4 keeps its key-stream position between calls of
    // Apply.
    for (qsizetype at = 0; at < pieces.size(); at += 255)
        cipher.Apply(pieces.data() + at, std::min<qsizetype>(255, pieces.size() - at));
    EXPECT_EQ(pieces, whole);
}

class EncryptedFileTest : public testing::Test
{
protected:
    QString Path(const char* name) const { return Dir.filePath(name); }

    void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened reads as "<missing>", so an absent output fails a comparison
    // instead of matching an empty expectation.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The same seed always gives the same bytes, which keeps failures reproducible.
    static QByteArray RandomBytes(qsizetype length, uint32_t seed)
    {
        QRandomGenerator random(seed);
        QByteArray bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random.bounded(256));
        return bytes;
    }

    QTemporaryDir Dir;
};

TEST_F(EncryptedFileTest, DecryptsContainersOfEveryLength)
{
    const struct
    {
        const char* name;
        QByteArray password;
    } passwords[] = {
        {"all-zero mask", ""},
        {"short password", "GasPass"},
        {"every candidate", RandomBytes(128, 7)},
    };
    for (const auto& p : passwords) {
        // Lengths from empty through either side of 256 up to 1000; the seed length + 1 gives each
        // length its own plain text.
        for (const qsizetype length : {0, 1, 255, 256, 1000}) {
            const QByteArray plain = RandomBytes(length, uint32_t(length) + 1);
            const QByteArray image = BuildContainer(plain, TContainerHeader::ForPassword(p.password));
            const std::string what = std::string(p.name) + ", " + std::to_string(length) + " bytes";

            // plain.tmp and image.enc are reused and overwritten on every pass of the loop.
            ASSERT_TRUE(DecryptBufferToFile(image, Path("plain.tmp"))) << what;
            EXPECT_EQ(Read(Path("plain.tmp")), plain) << what;

            Write(Path("image.enc"), image);
            FirmwareBlockPtr block;
            ASSERT_TRUE(DecryptFileToBuffer(Path("image.enc"), block)) << what;
            ASSERT_NE(block, nullptr);
            // The block's Length must match the plain length, and Text must give exactly those
            // bytes.
            EXPECT_EQ(block->Length, length) << what;
            EXPECT_EQ(QByteArray(block->Text(), block->Length), plain) << what;
        }
    }
}

TEST_F(EncryptedFileTest, MagicPlaysNoPart)
{
    const QByteArray plain = "S00F000068656C6C6F20202020200000\r\n";
    // The third argument replaces the container's tag, so decryption still succeeding shows that
    // the tag is not checked.
    const QByteArray image = BuildContainer(plain, TContainerHeader::ForPassword("pw"), "NOT_THE_CONTAINER_TAG!");
    ASSERT_TRUE(DecryptBufferToFile(image, Path("plain.tmp")));
    EXPECT_EQ(Read(Path("plain.tmp")), plain);
}

TEST_F(EncryptedFileTest, HeaderOnlyGivesAnEmptyTextAndShorterIsRefused)
{
    const QByteArray image = BuildContainer("", TContainerHeader::ForPassword("pw"));
    ASSERT_EQ(image.size(), ContainerHeaderSize);

    // Writing stale content first shows that a header-only container truncates an existing output
    // rather than leaving it alone.
    Write(Path("old.tmp"), "stale");
    EXPECT_TRUE(DecryptBufferToFile(image, Path("old.tmp")));
    EXPECT_EQ(Read(Path("old.tmp")), "");
    Write(Path("full.enc"), image);
    FirmwareBlockPtr block;
    ASSERT_TRUE(DecryptFileToBuffer(Path("full.enc"), block));
    EXPECT_EQ(block->Length, 0);

    const QByteArray cut = image.first(ContainerHeaderSize - 1);
    EXPECT_FALSE(DecryptBufferToFile(cut, Path("cut.tmp")));
    EXPECT_FALSE(DecryptBufferToFile(QByteArrayView(), Path("cut.tmp")));
    // Neither refused call may create the output file.
    EXPECT_FALSE(QFile::exists(Path("cut.tmp")));
    Write(Path("cut.enc"), cut);
    FirmwareBlockPtr none;
    EXPECT_FALSE(DecryptFileToBuffer(Path("cut.enc"), none));
    EXPECT_FALSE(DecryptFileToBuffer(Path("absent.enc"), none));
    // The pointer stays null after both refused reads.
    EXPECT_EQ(none, nullptr);
}

TEST_F(EncryptedFileTest, UnwritableOutputFails)
{
    const QByteArray image = BuildContainer("[Generale]\r\n", TContainerHeader::ForPassword("pw"));
    // The subdirectory does not exist in the temporary directory, so opening the output fails and
    // decryption must report it.
    EXPECT_FALSE(DecryptBufferToFile(image, Path("missing/plain.tmp")));
}

} // namespace
