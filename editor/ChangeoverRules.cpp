/*
 * Rules of the changeover page with no widget, each a pure function of its arguments over small
 * constant tables: reducer pressures, firmware gates, the split-fuel axis offsets and the note
 * alphabet. A search that finds nothing returns -1, an empty optional or false.
 */
#include "ChangeoverRules.h"

#include <algorithm>

namespace ChangeoverRules {

namespace {

// Nominal pressures in hundredths of a bar and the reducer item they show.
struct TReducerPressure
{
    uint32_t Hundredths;
    int Item;
};
// Both 90 and 105 hundredths show item 0.
constexpr TReducerPressure ReducerPressures[] = {{90, 0}, {105, 0}, {127, 1}, {180, 2}};
constexpr uint32_t RawPerHundredth = 10;

constexpr int FourCylinders = 4;
constexpr int RevCounterFourIndex = 3; // ignition code 4
constexpr int RevCounterFourItem = 3;

struct TFirmwareGate
{
    int EcuType;
    int Major; // the first firmware that drives the injector
    int Minor;
};
constexpr TFirmwareGate FirmwareGates[] = {{31, 10, 0}, {30, 4, 6}};

constexpr double SplitFuelStartAbove = 0.5;
constexpr double SplitFuelStep = 0.1;
constexpr double SplitFuelRounding = 0.005;
constexpr int SplitFuelCentre = 4;

constexpr char16_t FirstNoteCode = 32;
constexpr char16_t LastNoteCode = 95;

} // namespace

int ReducerItemOfRaw(uint32_t rawBreakpoint)
{
    // Rounds up to whole hundredths: raw 1271 gives 128 and matches nothing, raw 1261 gives 127
    // and item 1.
    const uint32_t hundredths = (rawBreakpoint + RawPerHundredth - 1) / RawPerHundredth;
    for (const TReducerPressure& r : ReducerPressures)
        if (r.Hundredths == hundredths)
            return r.Item;
    return -1;
}

std::optional<int> RevCounterIgnitionIndex(int cylinderCode)
{
    // Cylinder code 0x16 has a count of 6, found at index 5.
    const auto found = std::find(IgnitionCodes.begin(), IgnitionCodes.end(), CylinderCount(cylinderCode));
    if (found == IgnitionCodes.end())
        return std::nullopt;
    return static_cast<int>(found - IgnitionCodes.begin());
}

int IgnitionItemOf(int storedIndex, int cylinderCode)
{
    // Indices 0 and 1 show as they are; index 3 shows item 3 only when the cylinder count is not
    // 4; every other index, negative ones included, shows the rev counter item.
    if (storedIndex >= 0 && storedIndex < RevCounterItem)
        return storedIndex;
    if (storedIndex == RevCounterFourIndex && CylinderCount(cylinderCode) != FourCylinders)
        return RevCounterFourItem;
    return RevCounterItem;
}

bool InjectorNeedsNewerFirmware(const TInjectorCheck& c)
{
    // Only a listed type below its gate needs newer firmware: type 30 at 4.5 does, at 4.6 it does
    // not; types without a gate never do.
    if (c.Code != NewFirmwareInjector || !c.Feature || !c.Connected)
        return false;
    for (const TFirmwareGate& gate : FirmwareGates)
        if (c.EcuType == gate.EcuType)
            return c.FirmwareMajor < gate.Major || (c.FirmwareMajor == gate.Major && c.FirmwareMinor < gate.Minor);
    return false;
}

std::array<double, SplitFuelPoints> SplitFuelAxisFor(double nominalBar)
{
    // The centre point gets the rounding once and the others twice: nominal 2.0 gives 2.505 at
    // index 4, about 2.11 at index 0 and 3.01 at index 9.
    const double centre = nominalBar + SplitFuelStartAbove + SplitFuelRounding;
    std::array<double, SplitFuelPoints> axis{};
    for (int i = 0; i < SplitFuelPoints; ++i)
        axis[i] = i == SplitFuelCentre ? centre : centre + (i - SplitFuelCentre) * SplitFuelStep + SplitFuelRounding;
    return axis;
}

QChar NoteCharacter(QChar c)
{
    // Only ASCII lower case is raised, 'a' (97) becoming 'A' (65); characters outside 32..95, such
    // as '{', give null.
    if (c >= u'a' && c <= u'z')
        c = QChar(c.unicode() - (u'a' - u'A'));
    return c.unicode() >= FirstNoteCode && c.unicode() <= LastNoteCode ? c : QChar();
}

QByteArray NoteText(const QString& text)
{
    QByteArray kept;
    for (QChar c : text) {
        // The limit counts kept characters only, so dropped ones do not use it up.
        if (kept.size() == NoteCharacters)
            break;
        if (const QChar k = NoteCharacter(c); !k.isNull())
            kept.append(static_cast<char>(k.unicode()));
    }
    return kept;
}

} // namespace ChangeoverRules
