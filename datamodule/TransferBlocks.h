// The parameter blocks of a configuration transfer: one descriptor per block, moved in the
// directions of the transfer mode by one generic mover.
#pragma once

#include "StreamDati.h"

#include <vector>

// What one transfer run asks of every block.
struct TTransferRun
{
    int Mode = 0;
    int Groups = 0;
    bool Progress = false;
    const char* FileName = ""; // the configuration file of a load or save, as the caller gave it
};

enum class TBlockFamily { Both, First, Second };
// Where a block's special rule runs: after the load, after the ECU read, before the save, before
// the ECU write, and once after all directions when the block was selected.
enum class TBlockStage { Loaded, Read, Saving, Writing, Done };
// How a block's rows follow a change of the K-map column count before a write: the rpm axis
// halves its first value, the other rows repeat it.
enum class TBlockResize { None, Axis, Row };

// The kind of one element as it travels: its width and signedness, as the ParamSpec bits say.
enum class TElement : uint32_t {
    Byte = 0,
    SignedByte = psSigned,
    Word = psWord,
    SignedWord = psWord | psSigned,
};

// The ParamSpec flags of count elements of one kind: one element travels as a scalar, more as an
// array that carries its count.
constexpr uint32_t SpecFlags(TElement kind, int count = 1)
{
    const uint32_t bits = static_cast<uint32_t>(kind);
    return count > 1 ? bits | psArray | static_cast<uint32_t>(count) << psCountShift : bits;
}

// A cache field of a block: where its elements start, and how many it holds.
struct TBlockField
{
    int32_t* (*Get)(TStreamDati&) = nullptr;
    int Size = 0;

    explicit operator bool() const { return Get != nullptr; }
    int32_t* operator()(TStreamDati& d) const { return Get(d); }
};

struct TTransferBlock
{
    int Mask = 0; // the group bits (TStreamDati::TTransferGroup) that select the block
    TBlockFamily Family = TBlockFamily::Both;
    bool FileOnly = false; // loads from a configuration file, not from a built-in container
    const char* Section = nullptr; // null: no key, nothing loaded from or saved to a file
    // Key base of an array ("RifTempiK" -> RifTempiK0 ...), the one key of a scalar, or empty
    // when Keys names the elements one by one.
    const char* Key = nullptr;
    std::vector<const char*> Keys = {};
    // The section of each named key, where they are not all in Section.
    std::vector<const char*> KeySections = {};
    TBlockField Field = {};
    int Count = 1; // elements, or columns of one row of a map
    int Rows = 0;  // a map moved row by row, keys base row "_" column; 0: no map
    int Param = 0;
    TElement Kind = TElement::Byte; // with Count, gives the block's ParamSpec flags
    std::vector<int32_t> Defaults = {}; // one per element, or one for all
    void (*SetDefaults)(TStreamDati&, int32_t*) = nullptr; // computed defaults, before the keys
    int (*EcuCount)(const TStreamDati&) = nullptr; // elements on the wire when not Count
    int (*KeyCount)(const TStreamDati&) = nullptr; // elements loaded from and saved to keys when not Count
    TBlockResize Resize = TBlockResize::None;
    uint8_t TStreamDati::*Supported = nullptr;
    bool Write = true;
    // A read starts from zeros, so that a parameter the ECU rejects reads as 0.
    bool ReadFromZero = false;
    // A value the ECU keeps for itself (operating times, service record): never loaded, read from
    // zeros, and written back only to the ECU it came from (TStreamDati::EcuOwnedFromEcu).
    bool EcuOwned = false;
    void (*Rule)(TStreamDati&, TBlockStage, const TTransferRun&) = nullptr;
    // A block whose rules replace the whole mover; it reports its own progress.
    void (*Custom)(TStreamDati&, const TTransferBlock&, const TTransferRun&) = nullptr;
};

// ---- Pieces the block tables share.
template <int32_t TStreamDati::*Member>
int32_t* ScalarField(TStreamDati& d)
{
    return &(d.*Member);
}

template <size_t N, int32_t (TStreamDati::*Member)[N]>
int32_t* ArrayField(TStreamDati& d)
{
    return d.*Member;
}

// The field of one member: a scalar, or an array with all its elements.
template <int32_t TStreamDati::*Member>
inline constexpr TBlockField Scalar{ScalarField<Member>, 1};
template <size_t N, int32_t (TStreamDati::*Member)[N]>
inline constexpr TBlockField Array{ArrayField<N, Member>, static_cast<int>(N)};

// A time in ms as a raw count of the ECU clock in force, within a 16-bit word; 0 while no clock is
// known.
int32_t TimeDefault(const TStreamDati& d, double ms);

// Defaults given in hundredths of a millisecond, one per element.
template <int... Hundredths>
void TimeDefaults(TStreamDati& d, int32_t* a)
{
    int i = 0;
    ((a[i++] = TimeDefault(d, Hundredths / 100.0)), ...);
}

// Defaults given in degrees C, as raw readings of the sensor curve in force.
template <int (*ToRaw)(float), int... Degrees>
void TemperatureDefaults(TStreamDati&, int32_t* a)
{
    int i = 0;
    ((a[i++] = ToRaw(float(Degrees))), ...);
}

// Temperature correction points: 0 and 255 around eight temperatures.
template <int (*ToRaw)(float), int... Degrees>
void CorrectionPointDefaults(TStreamDati& d, int32_t* a)
{
    static_assert(sizeof...(Degrees) == 8);
    a[0] = 0;
    TemperatureDefaults<ToRaw, Degrees...>(d, a + 1);
    a[9] = 255;
}

// The blocks in transfer order, and its parts.
std::vector<TTransferBlock> OptionBlocks();
std::vector<TTransferBlock> KMapBlocks();
std::vector<TTransferBlock> InformationBlocks();
std::vector<TTransferBlock> NoteBlocks();
std::vector<TTransferBlock> LambdaBlocks();
std::vector<TTransferBlock> ConfigHeaderBlocks();
std::vector<TTransferBlock> PressureBlocks();
std::vector<TTransferBlock> CalibrationBlocks();
std::vector<TTransferBlock> ServiceBlocks();
const std::vector<TTransferBlock>& TransferBlockTable();

// True when the run selects the block for this ECU family.
bool BlockSelected(const TStreamDati& dati, const TTransferBlock& block, const TTransferRun& run);
// The key of element i: the named key, the base for a scalar, or base and index.
QByteArray BlockKey(const TTransferBlock& block, int i);
// The block's ParamSpec flags, from its element kind and count (a map: of one row).
uint32_t BlockFlags(const TTransferBlock& block);
// The block's spec with its whole count, as its progress counts it.
ParamSpec FullBlockSpec(const TTransferBlock& block);
// The block's spec as it travels, with its element count on the wire.
ParamSpec BlockSpec(const TStreamDati& dati, const TTransferBlock& block);
// The column conversion of one 12-element row before a write, values kept in the range of spec.
void ResizeKMapRow(int32_t* a, int mode, int columns, TBlockResize kind, ParamSpec spec);
// Moves one block in every direction the run asks for and reports its progress.
void MoveBlock(TStreamDati& dati, const TTransferBlock& block, const TTransferRun& run);
// True when the run loads, from a file or a built-in configuration; and when it loads this block
// (a file-only block loads only from a file).
bool RunLoads(const TTransferRun& run);
bool LoadsBlock(const TTransferBlock& block, const TTransferRun& run);
// Blocks that read their value back in both ECU directions read in a read run, and in a write run
// only from a connected ECU: off line there is nothing to read, and the error flags still hold what
// an earlier request left.
bool ReadsBackFromEcu(const TStreamDati& dati, const TTransferRun& run);
// The error rule after an ECU read (always) or write (only while connected, or in a run that began
// connected: a write whose failure ended the session has failed all the same).
void CheckReadFlags(TStreamDati& dati);
void CheckWriteFlags(TStreamDati& dati);
