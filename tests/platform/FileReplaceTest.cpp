/*
 * Checks ReplaceFileWith in a temporary folder. It replaces or creates a file, leaves the old file
 * and no stray files when the write fails, and returns false for a missing folder, a directory or
 * a read-only file.
 */
#include "FileReplace.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TempFolderFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class FileReplace : public TTempFolderFixture
{
};

TEST_F(FileReplace, ReplacesOrCreatesTheFile)
{
    Write(Path("old.cfg"), QByteArray(1000, 'o'));
    ASSERT_TRUE(ReplaceFileWith(Path("old.cfg"), "new"));
    ASSERT_TRUE(ReplaceFileWith(Path("new.cfg"), "first"));
    EXPECT_EQ(Read(Path("old.cfg")), "new");
    EXPECT_EQ(Read(Path("new.cfg")), "first");
    EXPECT_EQ(Files(), QStringList({"new.cfg", "old.cfg"}));
}

TEST_F(FileReplace, FailedWriteKeepsTheOldFile)
{
    Write(Path("config.cfg"), "old content");
    {
        // A 64-byte size limit makes the 4096-byte write fail; the scope lifts the limit before
        // the old content is read back.
        const TFileSizeLimit limit(64);
        EXPECT_FALSE(ReplaceFileWith(Path("config.cfg"), QByteArray(4096, 'n')));
    }
    EXPECT_EQ(Read(Path("config.cfg")), "old content");
    EXPECT_EQ(Files(), QStringList({"config.cfg"}));
}

TEST_F(FileReplace, UnusableTargetsFail)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder"));
    EXPECT_FALSE(ReplaceFileWith(Path("missing/config.cfg"), "x"));
    EXPECT_FALSE(ReplaceFileWith(Path("folder"), "x"));
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
}

TEST_F(FileReplace, ReadOnlyFileStaysUnchanged)
{
    // Root ignores file permissions, so the read-only case cannot fail for it.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    Write(Path("config.cfg"), "old");
    ASSERT_TRUE(QFile::setPermissions(Path("config.cfg"), QFile::ReadOwner));
    EXPECT_FALSE(ReplaceFileWith(Path("config.cfg"), "new"));
    EXPECT_EQ(Read(Path("config.cfg")), "old");
}

} // namespace
