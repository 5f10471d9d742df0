// An acquisition file as the chart window opens it, from a file and from memory; every row of a
// file it takes is read back whole.
#include "AcquisitionFile.h"
#include "FuzzFile.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void ReadBack(const AcquisitionFile::TContents& contents)
{
    for (size_t row = 0; row < contents.RowCount; ++row)
        (void)contents.RowAt(row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzFile file(data, size);
    QFile device(QString::fromStdString(file.Path()));
    AcquisitionFile::TContents fromFile;
    const bool read = device.open(QIODevice::ReadOnly) && AcquisitionFile::Read(device, fromFile);
    if (read)
        ReadBack(fromFile);

    AcquisitionFile::TContents fromMemory;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (AcquisitionFile::Parse(bytes, fromMemory) != read || fromMemory.RowCount != fromFile.RowCount)
        std::abort(); // the same bytes read differently from a file and from memory
    return 0;
}
