// The ECU's service record (parameter 227): flags, the service interval in units of 20 minutes,
// the service PIN in BCD and a 20-character text. Its changes never mark the configuration.
#include "StreamDati.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int ServiceParam = 227;
constexpr int RecordSize = 25;
constexpr int FlagsElement = 0;
constexpr int IntervalElement = 1;
constexpr int PinElement = 3;
constexpr int TextElement = 5;
constexpr int TextSize = 20;
// 20000 hours is 60000 units of 20 minutes, which still fits the record's two bytes.
constexpr int MaxHours = 20000;
constexpr int MaxPin = 0x9999;
constexpr unsigned MinutesPerUnit = 20;

uint32_t LowByte(int32_t v)
{
    return static_cast<uint32_t>(v) & 0xFF;
}

} // namespace

bool TStreamDati::GetServiceFlag(int n) const
{
    // Only flags 0 and 1 exist; any other n reads false and is never written.
    return (n == 0 || n == 1) && ((ServiceRecord[FlagsElement] >> n) & 1);
}

void TStreamDati::SetServiceFlag(int n, bool on)
{
    if (n != 0 && n != 1)
        return;
    const int32_t flags = on ? ServiceRecord[FlagsElement] | (1 << n) : ServiceRecord[FlagsElement] & ~(1 << n);
    WriteElementThrough(ServiceRecord[FlagsElement], Spec(ServiceParam), FlagsElement, flags, TMark::None);
}

int TStreamDati::GetServiceInterval() const
{
    // Example: bytes 44 and 1 make 300 units, and 300 x 20 / 60 = 100 hours; partial hours are
    // dropped.
    const uint32_t units = LowByte(ServiceRecord[IntervalElement + 1]) * 256 + LowByte(ServiceRecord[IntervalElement]);
    return static_cast<int>(units * MinutesPerUnit / 60);
}

int TStreamDati::GetServicePin() const
{
    // Bytes 3 and 4, low first, make the value PinValue produces: "8062" is stored as 0x62 and
    // 0x80.
    return static_cast<int>(LowByte(ServiceRecord[PinElement + 1]) * 256 + LowByte(ServiceRecord[PinElement]));
}

const char* TStreamDati::GetServiceText()
{
    // The buffer is cleared first, so nothing of an earlier text remains past the copied bytes.
    std::fill(std::begin(ServiceText), std::end(ServiceText), 0);
    for (int i = 0; i < TextSize; ++i)
        ServiceText[i] = static_cast<char>(ServiceRecord[TextElement + i]);
    return ServiceText;
}

// The text is taken up to its end or 20 characters, never beyond the caller's string.
void TStreamDati::WriteServiceRecord(int hours, int pin, const char* text)
{
    const int h = std::clamp(hours, 0, MaxHours);
    // A PIN outside 0..0x9999, such as one entered as "ABCD", is written as 0.
    const int p = pin < 0 || pin > MaxPin ? 0 : pin;
    // Example: 100 hours gives 100 x 60 / 20 = 300 units.
    const int units = h * 60 / static_cast<int>(MinutesPerUnit);
    int32_t record[RecordSize] = {};
    // The flags are copied from the current record, so the write leaves them as they are.
    record[FlagsElement] = ServiceRecord[FlagsElement];
    record[IntervalElement] = units & 0xFF;
    record[IntervalElement + 1] = (units >> 8) & 0xFF;
    record[PinElement] = p & 0xFF;
    record[PinElement + 1] = (p >> 8) & 0xFF;
    const size_t length = text ? strnlen(text, TextSize) : 0;
    for (size_t i = 0; i < length; ++i)
        record[TextElement + i] = static_cast<uint8_t>(text[i]);
    int32_t stored[RecordSize] = {};
    // The record is taken back only when the write succeeded, and then from what the write
    // returned, flags excepted.
    if (WriteArrayThrough(stored, RecordSize, Spec(ServiceParam), record, TMark::None))
        std::copy(stored + 1, stored + RecordSize, ServiceRecord + 1);
}
