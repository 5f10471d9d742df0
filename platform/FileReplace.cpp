#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileReplaceCalls Calls{::write, ::fsync};

// The new file, beside the target and named after it; removed unless it was renamed over the
// target. Every write is checked here, since a buffered writer can lose the error of a short
// write (a full disk) and report a truncated file as saved.
class TNewFile
{
public:
    explicit TNewFile(const QString& target)
    {
        const QFileInfo info(target);
        for (int attempt = 0; attempt < 100 && Fd < 0; ++attempt) {
            const QString name = QStringLiteral(".%1.%2.new")
                                     .arg(info.fileName())
                                     .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
            Path = QFile::encodeName(info.dir().filePath(name));
            Fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (Fd < 0 && errno != EEXIST)
                break;
        }
    }
    ~TNewFile()
    {
        if (Fd >= 0)
            ::close(Fd);
        if (!Renamed && !Path.isEmpty())
            ::unlink(Path.constData());
    }
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    bool IsOpen() const { return Fd >= 0; }

    bool TakeModeOf(const QByteArray& target)
    {
        struct stat info {};
        return ::stat(target.constData(), &info) != 0 || ::fchmod(Fd, info.st_mode & 07777) == 0;
    }

    bool Write(QByteArrayView bytes)
    {
        const char* data = bytes.data();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = Calls.Write(Fd, data, static_cast<size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            left -= written;
        }
        return true;
    }

    // Puts the content on disk, closes the file and renames it over the target.
    bool Commit(const QByteArray& target)
    {
        const bool synced = Calls.Sync(Fd) == 0;
        const bool closed = ::close(Fd) == 0;
        Fd = -1;
        if (!synced || !closed || ::rename(Path.constData(), target.constData()) != 0)
            return false;
        Renamed = true;
        return true;
    }

private:
    QByteArray Path;
    int Fd = -1;
    bool Renamed = false;
};

// The folder entry of the rename is put on disk as well; a failure here loses nothing.
void SyncFolderOf(const QByteArray& target)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        Calls.Sync(fd);
        ::close(fd);
    }
}

} // namespace

TFileReplaceCalls SetFileReplaceCalls(const TFileReplaceCalls& calls)
{
    return std::exchange(Calls, calls);
}

bool ReplaceFileWith(const QString& path, QByteArrayView bytes)
{
    QFileInfo target(path);
    if (target.exists()) {
        if (!target.isFile() || !target.isWritable())
            return false;
        target.setFile(target.canonicalFilePath()); // a link keeps pointing at the saved file
    }
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    TNewFile file(target.absoluteFilePath());
    if (!file.IsOpen() || !file.TakeModeOf(targetName) || !file.Write(bytes) || !file.Commit(targetName))
        return false;
    SyncFolderOf(targetName);
    return true;
}
