// The changeover page's rules apart from any widget: which reducer item a stored nominal pressure
// shows, the ignition index the rev counter needs for a cylinder code, the ignition item a stored
// index shows, the injector types an old ECU firmware cannot take, the split-fuel pressure axis
// that follows a reducer, and the alphabet of the configuration note.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace ChangeoverRules {

// The reducer item (0 STD, 1 CPR/MP, 2 HP) of the nominal pressure's raw breakpoint in
// thousandths of a bar, -1 for none. Decided on the hundredths of a bar rounded up, in integers.
int ReducerItemOfRaw(uint32_t rawBreakpoint);

// The ignition codes that variable 20 indexes.
constexpr std::array<int, 8> IgnitionCodes = {1, 2, 3, 4, 5, 6, 8, 10};
// The cylinder count of a cylinder code (its low four bits).
constexpr int CylinderCount(int cylinderCode) { return cylinderCode & 0x0F; }
// The rev counter counts one pulse per cylinder: the index of the ignition code equal to the
// cylinder count; empty when the table has no such code.
std::optional<int> RevCounterIgnitionIndex(int cylinderCode);
// The ignition item a stored index shows: 0 single coil, 1 double coil, 2 rev counter, 3 rev
// counter of a four-cylinder signal.
int IgnitionItemOf(int storedIndex, int cylinderCode);
constexpr int RevCounterItem = 2;

// The injector code that an old firmware of some ECU types cannot drive.
constexpr int NewFirmwareInjector = 23;
struct TInjectorCheck
{
    int Code;
    bool Feature; // the customer variant checks this
    bool Connected;
    int EcuType;
    int FirmwareMajor;
    int FirmwareMinor;
};
bool InjectorNeedsNewerFirmware(const TInjectorCheck& check);

// The split-fuel pressure breakpoints that go with a reducer's nominal pressure.
constexpr int SplitFuelPoints = 10;
std::array<double, SplitFuelPoints> SplitFuelAxisFor(double nominalBar);

// The note keeps 64 characters of codes 32..95, which the ECU stores in 6 bits each.
constexpr int NoteCharacters = 64;
// A typed note character as it is kept: lower-case letters become upper case; null when the
// note cannot hold it.
QChar NoteCharacter(QChar c);
// A whole note text (typed or pasted) as it is written: every character filtered as above, at
// most 64 characters, in the 8-bit code page.
QByteArray NoteText(const QString& text);

} // namespace ChangeoverRules
