// The recording's files: the temporary name, its exclusive creation, and the save that replaces
// an old recording or leaves everything as it was.
#include "AcquisitionRecorder.h"

#include "TempFolderFixture.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace
{
    // A fixed time lets the expected header be built with the same date.
    const QDateTime When(QDate(2026, 6, 1), QTime(10, 0, 0));

    class AcquisitionRecorderTest : public TTempFolderFixture
    {
    };
}

TEST_F(AcquisitionRecorderTest, TakesTheSmallestFreeNumberAndNeverFollowsALink)
{
    // Number 0 is a real file and number 1 a dangling link, so the recorder must take 2; that
    // elsewhere still does not exist shows the link was not followed.
    Write(Path("__acqtmp0.acq"), "old");
    ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("__acqtmp1.acq")));
    TAcquisitionRecorder recorder;
    ASSERT_TRUE(recorder.Start(Dir.path(), false, When, 1000));
    EXPECT_EQ(QFileInfo(recorder.TempName()).fileName(), "__acqtmp2.acq");
    EXPECT_FALSE(QFileInfo::exists(Path("elsewhere")));
    EXPECT_EQ(Read(Path("__acqtmp0.acq")), "old");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(recorder.TempName()).constData(), &info), 0);
    // The temporary file must be created readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AcquisitionRecorderTest, ARecordingEndedAtOnceHoldsTheTwoHeaderLines)
{
    TAcquisitionRecorder recorder;
    // The folder does not exist yet, so Start must create it along with its parent.
    ASSERT_TRUE(recorder.Start(Path("Acquisition/deep"), true, When, 0));
    recorder.Close();
    EXPECT_EQ(Read(recorder.TempName()), AcquisitionFile::Header(true, When));
}

TEST_F(AcquisitionRecorderTest, RowsFollowTheHeaderAndTakeTheirTimeFromTheStart)
{
    TAcquisitionRecorder recorder;
    // Starting 256 ticks before the 32-bit wrap: 0x64 after the wrap is 0x100 + 0x64 = 0x164 ticks
    // from the start.
    ASSERT_TRUE(recorder.Start(Dir.path(), false, When, 0xFFFFFF00u));
    TAcquisitionRow row;
    row.Lambda2 = 0.5; // a second bank that appears later is not written into a one-bank file
    recorder.WriteRow(row, 0xFFFFFF00u + 50);
    recorder.WriteRow(row, 0x64); // across the wrap of the tick count
    recorder.Close();
    AcquisitionFile::TContents read;
    ASSERT_TRUE(AcquisitionFile::Parse(Read(recorder.TempName()), read));
    ASSERT_EQ(read.RowCount, 2u);
    EXPECT_EQ(read.RowAt(0).Tempo, 50);
    EXPECT_EQ(read.RowAt(1).Tempo, 0x164);
    EXPECT_EQ(read.RowAt(1).Lambda2, 0);
}

TEST_F(AcquisitionRecorderTest, SavingReplacesTheOldFileOrKeepsBoth)
{
    // A target that is a folder cannot be replaced, whoever runs the test.
    struct Case { const char* Name; bool TargetIsFolder; };
    const Case cases[] = {{"replaced.txt", false}, {"folder.txt", true}};
    for (const Case& c : cases) {
        const QString target = Path(c.Name);
        // When the target is a folder, the old file is placed inside it, so an untouched file
        // shows the failed save changed nothing.
        const QString old = c.TargetIsFolder ? target + "/kept" : target;
        if (c.TargetIsFolder)
            QDir().mkpath(target);
        Write(old, "old recording");
        TAcquisitionRecorder recorder;
        ASSERT_TRUE(recorder.Start(Path("Acquisition"), false, When, 0));
        recorder.WriteRow(TAcquisitionRow{}, 50);
        const QString temp = recorder.TempName();
        // Saving onto a folder fails and keeps the temporary file, which Discard then removes.
        EXPECT_EQ(recorder.SaveAs(target), !c.TargetIsFolder) << c.Name;
        if (!c.TargetIsFolder) {
            EXPECT_TRUE(Read(target).startsWith("Ver. 1 7 ")) << c.Name;
            EXPECT_FALSE(QFileInfo::exists(temp)) << c.Name;
        } else {
            EXPECT_EQ(Read(old), "old recording") << c.Name;
            EXPECT_TRUE(QFileInfo::exists(temp)) << c.Name;
            recorder.Discard();
            EXPECT_FALSE(QFileInfo::exists(temp)) << c.Name;
        }
    }
}

TEST_F(AcquisitionRecorderTest, AFolderThatTakesNoFileIsReportedAtTheStart)
{
    Write(Path("file"), "x");
    TAcquisitionRecorder recorder;
    // A path below a regular file cannot become a folder, so Start fails and leaves nothing open;
    // WriteRow is then called with no open file.
    EXPECT_FALSE(recorder.Start(Path("file/Acquisition"), false, When, 0));
    EXPECT_FALSE(recorder.IsOpen());
    recorder.WriteRow(TAcquisitionRow{}, 50);
}
