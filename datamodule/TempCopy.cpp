/*
 * Creates an empty temporary file under a random name, owns its path, and unlinks the file on
 * destruction, move-assignment or Remove(). The constructor tries up to 100 names. Moves hand the
 * path over and leave the source empty, so only one object unlinks a given file.
 */
#include "TempCopy.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Attempts = 100;

QString CandidateName()
{
    const quint32 value = QRandomGenerator::system()->generate();
    return QStringLiteral("_mt") + QString::number(value, 16).toUpper().rightJustified(8, u'0')
           + QStringLiteral(".tmp");
}

} // namespace

TTempCopy::TTempCopy(const QString& folder)
{
    const QDir dir(folder);
    for (int i = 0; i < Attempts; ++i) {
        const QString path = dir.filePath(CandidateName());
        // With O_CREAT, O_EXCL fails with EEXIST when the name already exists, so an existing file
        // is never reused. Mode 0600 limits access to the owner.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            FilePath = path;
            return;
        }
        // Any error other than a taken name ends the attempts, and FilePath stays empty.
        if (errno != EEXIST)
            return;
    }
}

TTempCopy::~TTempCopy()
{
    Remove();
}

TTempCopy::TTempCopy(TTempCopy&& other) noexcept : FilePath(std::exchange(other.FilePath, {})) {}

TTempCopy& TTempCopy::operator=(TTempCopy&& other) noexcept
{
    if (this != &other) {
        Remove();
        FilePath = std::exchange(other.FilePath, {});
    }
    return *this;
}

void TTempCopy::Remove()
{
    if (FilePath.isEmpty())
        return;
    ::unlink(QFile::encodeName(FilePath).constData());
    FilePath.clear();
}

QString TTempCopy::DefaultFolder()
{
    return QDir::tempPath();
}
