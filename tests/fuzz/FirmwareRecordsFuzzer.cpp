// A firmware image: its lines from memory and from a file, and every record check and frame.
#include "BlockLineSource.h"
#include "FileLineSource.h"
#include "FirmwareRecord.h"
#include "FuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Runs every check on a line. A frame is built only when the matching check accepts the line.
void TakeRecord(const std::string& line)
{
    TFirmwareRecord::IsEcuImageMarker(line);
    TFirmwareRecord::IsStickImageMarker(line);
    // At most 8 characters are converted, and fewer for a short line.
    TFirmwareRecord::HexToInt(line.c_str(), static_cast<int>(std::min<size_t>(line.size(), 8)));
    if (TFirmwareRecord::SrecordFits(line))
        TFirmwareRecord::SrecordFrame(line);
    TFirmwareRecord::HexKindOf(line);
    if (TFirmwareRecord::IsSendableHexLine(line))
        TFirmwareRecord::HexFrame(line);
}

// Every line, twice: the second time after a rewind.
void ReadAll(TFirmwareLineSource& source)
{
    if (!source.IsReady())
        return;
    for (int pass = 0; pass < 2; ++pass) {
        std::string line;
        // The cap of 100000 lines bounds each pass. A line that is too long is skipped, and any
        // result other than Line or TooLong ends the pass.
        for (int lines = 0; lines < 100000; ++lines) {
            const TFirmwareLineSource::TRead read = source.Read(line);
            source.Progress();
            if (read == TFirmwareLineSource::TRead::Line)
                TakeRecord(line);
            else if (read != TFirmwareLineSource::TRead::TooLong)
                break;
        }
        // The second pass re-reads after the rewind, which checks that the rewind restarts the
        // source.
        source.Rewind();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB are skipped, which keeps each run short.
    if (size > 1 << 20)
        return 0;
    // The header and the input sit in one buffer, laid out as a FirmwareBlock followed by its
    // text.
    std::vector<uint8_t> storage(sizeof(FirmwareBlock) + size);
    auto* block = reinterpret_cast<FirmwareBlock*>(storage.data());
    block->Length = static_cast<int32_t>(size);
    std::memcpy(storage.data() + sizeof(FirmwareBlock), data, size);
    TBlockLineSource fromMemory(block);
    ReadAll(fromMemory);

    const TFuzzFile file(data, size);
    TFileLineSource fromFile(file.Path().c_str());
    ReadAll(fromFile);
    return 0;
}
