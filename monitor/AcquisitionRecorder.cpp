/*
 * Manages one recording's temporary file: Start finds an unused "__acqtmp<n>.acq" name, opens it
 * and writes the header; WriteRow appends rows with their time relative to the start tick; Close
 * flushes; SaveAs copies the data over the target through ReplaceFileWith and removes the
 * temporary file, while Discard only removes it. Failed collects failures of the header write, of
 * any row and of the flush, and only Start clears it.
 */
#include "AcquisitionRecorder.h"

#include "FileReplace.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Names are tried from 0 up to this bound; once all are taken, Start returns false.
constexpr int MaxTempNumber = 100000;

} // namespace

TAcquisitionRecorder::~TAcquisitionRecorder()
{
    Close();
}

bool TAcquisitionRecorder::Start(const QString& folder, bool twoBanks, const QDateTime& now, uint32_t startTick)
{
    Close();
    Temp.clear();
    Failed = false;
    QDir().mkpath(folder);
    const QDir dir(folder);
    for (int n = 0; n < MaxTempNumber; ++n) {
        const QString name = dir.filePath(QStringLiteral("__acqtmp%1.acq").arg(n));
        // Exclusive creation: a file or link that appears under the name is never followed.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // EEXIST only means the name is taken, so the next number is tried; any other error
            // ends Start.
            if (errno == EEXIST)
                continue;
            return false;
        }
        // When QFile does not take the descriptor it is closed here, and the empty file just
        // created is removed.
        if (!File.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            QFile::remove(name);
            return false;
        }
        Temp = name;
        break;
    }
    if (!File.isOpen())
        return false;
    TwoBanks = twoBanks;
    StartTick = startTick;
    const QByteArray header = AcquisitionFile::Header(twoBanks, now);
    // Start still returns true after a failed header write; WriteFailed reports it.
    Failed = File.write(header) != header.size();
    return true;
}

void TAcquisitionRecorder::WriteRow(TAcquisitionRow row, uint32_t tick)
{
    if (!File.isOpen())
        return;
    // The unsigned subtraction wraps, so the time stays right across a counter wrap: start
    // 0xFFFFFFF0 and tick 0x10 give 32.
    row.Tempo = static_cast<int>(tick - StartTick);
    const QByteArray bytes = AcquisitionFile::Row(row, TwoBanks);
    if (File.write(bytes) != bytes.size())
        Failed = true;
}

void TAcquisitionRecorder::Close()
{
    if (File.isOpen() && !File.flush())
        Failed = true;
    File.close();
}

bool TAcquisitionRecorder::SaveAs(const QString& target)
{
    // Closing first flushes every row before the file is read back whole into memory.
    Close();
    QFile recorded(Temp);
    if (Temp.isEmpty() || !recorded.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = recorded.readAll();
    recorded.close();
    // On failure Temp is kept, so the recording can still be saved or discarded later.
    if (!ReplaceFileWith(target, bytes))
        return false;
    QFile::remove(Temp);
    Temp.clear();
    return true;
}

void TAcquisitionRecorder::Discard()
{
    Close();
    if (!Temp.isEmpty())
        QFile::remove(Temp);
    Temp.clear();
}
