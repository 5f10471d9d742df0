// Saving a configuration file over an older one while the disk fails: each write and each sync
// of the replacement fails in turn. A failed save is reported and leaves the old file whole and
// nothing beside it; a save reported done holds the new configuration.
#include "ParamFixture.h"

#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

// The replacement writes in small pieces, so that a save makes many write calls to strike.
constexpr size_t WritePiece = 512;

struct TCallScript
{
    int Calls = 0;
    int FailAt = 0; // 0: none fails
    std::string Kinds; // 'w' or 's' for each call so far
};
TCallScript Script;

ssize_t ScriptedWrite(int fd, const void* data, size_t count)
{
    Script.Kinds += 'w';
    if (++Script.Calls == Script.FailAt) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, std::min(count, WritePiece));
}

int ScriptedSync(int fd)
{
    Script.Kinds += 's';
    if (++Script.Calls == Script.FailAt) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// The scripted calls while it lives, failing the call with this number.
class TFailingCall
{
public:
    explicit TFailingCall(int failAt) : Previous(SetFileReplaceCalls({ScriptedWrite, ScriptedSync}))
    {
        Script = TCallScript();
        Script.FailAt = failAt;
    }
    ~TFailingCall() { SetFileReplaceCalls(Previous); }

private:
    TFileReplaceCalls Previous;
};

} // namespace

class ConfigSaveFaultSweep : public TParamFixture
{
protected:
    bool Save()
    {
        return Dati->TransferAll(TStreamDati::tmSaveFile, File.constData(), 0, TStreamDati::AllGroups, false);
    }

    QByteArray ReadFile() const
    {
        QFile file(QString::fromLocal8Bit(File));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void WriteFile(const QByteArray& bytes) const
    {
        QFile file(QString::fromLocal8Bit(File));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QStringList Listing() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir Dir;
    const QByteArray File = QFile::encodeName(Dir.filePath(QStringLiteral("car.cfg")));
};

TEST_F(ConfigSaveFaultSweep, EveryWriteAndSyncOfTheSave)
{
    Dati->MessErrEndLoadSave = QStringLiteral("Cannot save");
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, "", 0, TStreamDati::AllGroups, false));
    ASSERT_TRUE(Save());
    const QByteArray oldFile = ReadFile();
    Dati->Flag1 = 0x1234;
    Dati->SetConfigName("Changed");
    std::string kinds;
    {
        const TFailingCall none(0);
        ASSERT_TRUE(Save());
        kinds = Script.Kinds;
    }
    const QByteArray newFile = ReadFile();
    ASSERT_NE(newFile, oldFile);
    ASSERT_GT(std::count(kinds.begin(), kinds.end(), 'w'), 4);
    ASSERT_EQ(std::count(kinds.begin(), kinds.end(), 's'), 2); // the file, then its folder

    for (int call = 1; call <= static_cast<int>(kinds.size()); ++call) {
        SCOPED_TRACE(testing::Message() << "call " << call << " of " << kinds << " fails");
        WriteFile(oldFile);
        const size_t boxes = Boxes.Shown().size();
        Boxes.ClearAnswers();
        Boxes.Answer(IDNO);
        bool saved = false;
        {
            const TFailingCall failing(call);
            saved = Save();
        }
        if (saved) {
            // Only the folder's sync comes after the new file took the old one's place.
            EXPECT_EQ(call, static_cast<int>(kinds.size()));
            EXPECT_EQ(ReadFile(), newFile);
            EXPECT_EQ(Boxes.Shown().size(), boxes);
        } else {
            EXPECT_EQ(ReadFile(), oldFile);
            ASSERT_EQ(Boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(Boxes.Shown().back().Text, QStringLiteral("Cannot save"));
        }
        EXPECT_EQ(Listing(), QStringList{QStringLiteral("car.cfg")});
        EXPECT_FALSE(Dati->ConfigFileOpen);
    }
}
