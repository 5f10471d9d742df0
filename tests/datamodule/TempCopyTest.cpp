/*
 * Tests TTempCopy, which creates a new empty file in a given folder and deletes it when the object
 * is destroyed or when Remove is called. The tests check the name pattern, the owner-only 0600
 * mode and the zero size, and that two copies get distinct files. They also check that an
 * exception unwinding past a copy still deletes what was written, that moving hands the file to
 * the target, and that a missing folder gives an invalid copy with an empty path.
 */
#include "TempCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class TempCopyTest : public testing::Test
{
protected:
    // Hidden files are listed too, so that no leftover file escapes the emptiness checks.
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir Dir;
};

TEST_F(TempCopyTest, CreatesAnEmptyPrivateFileAndRemovesIt)
{
    QString path;
    {
        const TTempCopy copy(Dir.path());
        ASSERT_TRUE(copy.IsValid());
        path = copy.Path();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(Dir.path()).absoluteFilePath());
        EXPECT_TRUE(QRegularExpression("^_mt[0-9A-F]{8}\\.tmp$").match(QFileInfo(path).fileName()).hasMatch())
            << path.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Only the permission bits are compared: read and write for the owner, nothing for anyone
        // else.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, 0);
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(TempCopyTest, EachCopyIsANewFile)
{
    const TTempCopy first(Dir.path());
    const TTempCopy second(Dir.path());
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(Files().size(), 2);
}

TEST_F(TempCopyTest, RemovesAFileThatWasWrittenAndLeftOnAnErrorPath)
{
    try {
        const TTempCopy copy(Dir.path());
        QFile file(copy.Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Generale]\r\nEuro=4\r\n");
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(TempCopyTest, MovingHandsOverTheFile)
{
    TTempCopy first(Dir.path());
    const QString path = first.Path();
    TTempCopy second = std::move(first);
    // The source of a move is left invalid, so destroying it cannot delete the file now owned by
    // second.
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(second.Path(), path);
    { TTempCopy gone = std::move(first); } // an empty copy removes nothing
    EXPECT_TRUE(QFile::exists(path));
    second.Remove();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TempCopyTest, MissingFolderGivesNoCopy)
{
    const TTempCopy copy(Dir.filePath("missing"));
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(copy.Path().isEmpty());
}

} // namespace
