// Feature bits that the ECU reports in words 6 to 8 of its information block (parameter 194).
#include "StreamDati.h"

namespace {

// WordA, WordB and WordC are indices into EcuInfoBlock, not bit numbers; each accessor below pairs
// one of them with a bit from 0 to 6.
constexpr int WordA = 6;
constexpr int WordB = 7;
constexpr int WordC = 8;

// Always false while EcuInfoSupported is false, whatever the block holds; otherwise tests one bit.
// For example, with EcuInfoBlock[7] = 0x40, (0x40 >> 6) & 1 is 1, so HasStartAndStop is true and
// HasTwoCylinderOption (bit 4) is false.
bool Feature(const TStreamDati& d, int word, int bit)
{
    return d.EcuInfoSupported && ((d.EcuInfoBlock[word] >> bit) & 1);
}

} // namespace

bool TStreamDati::HasInjectorHeating() const { return Feature(*this, WordA, 0); }
bool TStreamDati::HasLowGasTempCheck() const { return Feature(*this, WordA, 1); }
bool TStreamDati::HasRpmSignalSelection() const { return Feature(*this, WordA, 2); }
bool TStreamDati::HasSelectiveObdErrorClear() const { return Feature(*this, WordA, 3); }
bool TStreamDati::HasObdErrorClear() const { return Feature(*this, WordA, 4); }
bool TStreamDati::HasTwoCylinderOption() const { return Feature(*this, WordB, 4); }
bool TStreamDati::HasStartAndStop() const { return Feature(*this, WordB, 6); }
bool TStreamDati::HasFallbackStarts() const { return Feature(*this, WordC, 0); }
bool TStreamDati::HasExtraLevelSensor() const { return Feature(*this, WordC, 2); }
bool TStreamDati::HasReducerTempSensorSelection() const { return Feature(*this, WordC, 4); }
