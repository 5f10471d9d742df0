// The generic block mover of a configuration transfer.
#include "TransferBlocks.h"

#include "TransferError.h"

#include <algorithm>
#include <array>

namespace {
// Room for any array reply, so that a reply longer than the field never reaches past it.
constexpr int ReplyCapacity = 256;
} // namespace

// Throws TTransferError, with the load/save error text and the retry text joined by a space, when
// any error flag other than efEcuRejected is set; a rejection alone passes, so each caller checks
// efEcuRejected itself to decide whether the cached value is kept.
void CheckReadFlags(TStreamDati& dati)
{
    if (dati.Protocol()->GetErrorFlags() & ~efEcuRejected)
        throw TTransferError(dati.MessErrInitLoadSave + QLatin1Char(' ') + dati.MessRetray);
}

void CheckWriteFlags(TStreamDati& dati)
{
    ComSerGas* p = dati.Protocol();
    // Error flags other than efEcuRejected fail the write only while the protocol is connected or
    // TransferOnLine is set; otherwise they are ignored.
    if ((p->GetErrorFlags() & ~efEcuRejected) && (p->IsConnected() || dati.TransferOnLine))
        throw TTransferError(dati.MessErrInitLoadSave + QLatin1Char(' ') + dati.MessRetray);
}

bool RunLoads(const TTransferRun& run)
{
    return run.Mode & (TStreamDati::tmLoadFile | TStreamDati::tmLoadContainer);
}

bool LoadsBlock(const TTransferBlock& block, const TTransferRun& run)
{
    // A FileOnly block needs the file bit itself; any other block loads whenever RunLoads is true,
    // so a container load skips FileOnly blocks.
    return block.FileOnly ? (run.Mode & TStreamDati::tmLoadFile) != 0 : RunLoads(run);
}

bool ReadsBackFromEcu(const TStreamDati& dati, const TTransferRun& run)
{
    if (run.Mode & TStreamDati::tmReadEcu)
        return true;
    return (run.Mode & TStreamDati::tmWriteEcu) && dati.Protocol()->IsConnected();
}

int32_t TimeDefault(const TStreamDati& d, double ms)
{
    // With no clock TimeToRaw gives no value, which value_or turns into 0 before BoundToSpec
    // bounds it to a word.
    return TStreamDati::BoundToSpec(psWord, d.TimeToRaw(ms).value_or(0));
}

bool BlockSelected(const TStreamDati& dati, const TTransferBlock& block, const TTransferRun& run)
{
    // The run's group bits must meet the block's Mask; then First blocks pass only while
    // SecondFamily is 0, Second blocks only while it is set, and Both blocks in either family.
    if (!(run.Groups & block.Mask))
        return false;
    if (block.Family == TBlockFamily::First && dati.SecondFamily)
        return false;
    if (block.Family == TBlockFamily::Second && !dati.SecondFamily)
        return false;
    return true;
}

QByteArray BlockKey(const TTransferBlock& block, int i)
{
    // A map key joins base, row and column: with Count 12, element 27 gets base + "2_3".
    if (block.Rows > 0)
        return QByteArray(block.Key) + QByteArray::number(i / block.Count) + '_' + QByteArray::number(i % block.Count);
    if (!block.Keys.empty())
        return QByteArray(block.Keys.at(size_t(i)));
    if (block.Count == 1)
        return QByteArray(block.Key);
    return QByteArray(block.Key) + QByteArray::number(i);
}

uint32_t BlockFlags(const TTransferBlock& block)
{
    return SpecFlags(block.Kind, block.Count);
}

ParamSpec FullBlockSpec(const TTransferBlock& block)
{
    return TStreamDati::Spec(block.Param, BlockFlags(block));
}

ParamSpec BlockSpec(const TStreamDati& dati, const TTransferBlock& block)
{
    ParamSpec spec = FullBlockSpec(block);
    // EcuCount replaces only the count bits, keeping width, sign and psArray: a Count of 10 with
    // an EcuCount of 6 travels as 6 elements while FullBlockSpec still counts 10.
    if (block.EcuCount)
        spec = (spec & ~ParamSpec(psCountMask)) | ParamSpec(block.EcuCount(dati)) << psCountShift;
    return spec;
}

void ResizeKMapRow(int32_t* a, int mode, int c, TBlockResize kind, ParamSpec spec)
{
    if (kind == TBlockResize::None || c < 1 || c > TStreamDati::KMapWidth)
        return;
    const bool word = spec & psWord;
    const bool isSigned = spec & psSigned;
    // low and high span one element of the spec, e.g. -128 to 127 for a signed byte or 0 to 65535
    // for an unsigned word.
    const int32_t low = isSigned ? (word ? -32768 : -128) : 0;
    const int32_t high = isSigned ? (word ? 32767 : 127) : (word ? 65535 : 255);
    auto mean = [](int32_t x, int32_t y) { return int32_t((uint32_t(x) + uint32_t(y)) >> 1); };
    switch (mode) {
    case 1:
        // Mode 1 spreads the first c/2 values onto odd slots, then fills the even slots with the
        // means of their neighbours; both loops run downward so each source moves before it is
        // overwritten. With c 6: a[5]=a[2], a[3]=a[1], a[1]=a[0], then a[4] and a[2] become means,
        // and a[0] takes a[1] halved for the axis or a[1] for other rows.
        for (int i = c / 2; i >= 1; --i)
            a[2 * i - 1] = a[i - 1];
        for (int i = c / 2; i >= 2; --i)
            a[2 * i - 2] = mean(a[2 * i - 1], a[2 * i - 3]);
        a[0] = kind == TBlockResize::Axis ? a[1] / 2 : a[1];
        break;
    case 2:
        // Mode 2 keeps the odd elements in the first c slots (a[0]=a[1], a[1]=a[3] ...) and
        // repeats a[c-1] up to KMapWidth.
        for (int i = 0; i < c && 2 * i + 1 < TStreamDati::KMapWidth; ++i)
            a[i] = a[2 * i + 1];
        for (int i = c; i < TStreamDati::KMapWidth; ++i)
            a[i] = a[c - 1];
        break;
    case 3:
        // Mode 3 needs four columns: it moves a[c-3] one right, puts a mean before it and
        // extrapolates the last value as 2*a[c-2]-a[c-3] within the element's range; unsigned
        // words 50000 and 60000 give 70000, clamped to 65535.
        if (c < 4)
            return;
        a[c - 2] = a[c - 3];
        a[c - 3] = mean(a[c - 4], a[c - 2]);
        // The extrapolated last value stays within what one element carries.
        a[c - 1] = std::clamp<int32_t>(2 * a[c - 2] - a[c - 3], low, high);
        break;
    case 4:
        // Mode 4 writes a[c+1], so it stops unless c+1 lies inside the row.
        if (c + 1 >= TStreamDati::KMapWidth)
            return;
        a[c - 1] = a[c];
        a[c + 1] = a[c];
        break;
    default:
        break;
    }
}

namespace {

const char* BlockSection(const TTransferBlock& block, int i)
{
    return block.KeySections.empty() ? block.Section : block.KeySections.at(size_t(i));
}

int KeyedElements(const TStreamDati& dati, const TTransferBlock& block)
{
    // KeyCount is clamped into 0..Count, so a KeyCount of 15 on a 10-element block moves 10 keys
    // and a negative one moves none.
    return block.KeyCount ? std::clamp(block.KeyCount(dati), 0, block.Count) : block.Count;
}

void RunRule(TStreamDati& dati, const TTransferBlock& block, TBlockStage stage, const TTransferRun& run)
{
    if (block.Rule)
        block.Rule(dati, stage, run);
}

void LoadBlock(TStreamDati& dati, const TTransferBlock& block, int32_t* field)
{
    // Order matters: computed defaults first, then fixed Defaults over them, then the keys read
    // over both; a block with no Section stops after the defaults and Supported.
    if (block.SetDefaults)
        block.SetDefaults(dati, field);
    // One Defaults entry fills every element; otherwise entry i goes to element i, and at throws
    // when Defaults has fewer entries than Count.
    for (int i = 0; i < block.Count && !block.Defaults.empty(); ++i)
        field[i] = block.Defaults.size() == 1 ? block.Defaults[0] : block.Defaults.at(size_t(i));
    if (block.Supported)
        dati.*block.Supported = 1;
    if (!block.Section)
        return;
    for (int i = 0; i < KeyedElements(dati, block); ++i)
        dati.IniReadInteger(field[i], BlockKey(block, i).constData(), BlockSection(block, i));
}

void ReadBlock(TStreamDati& dati, const TTransferBlock& block, int32_t* field)
{
    ComSerGas* p = dati.Protocol();
    // The reply buffer starts as a copy of the field and holds ReplyCapacity ints; copying Count
    // elements into it needs Count within that capacity.
    std::array<int, ReplyCapacity> buffer{};
    std::copy_n(field, block.Count, buffer.begin());
    const ParamSpec spec = BlockSpec(dati, block);
    p->ReadParam(spec, buffer.data());
    const int flags = p->GetErrorFlags();
    CheckReadFlags(dati);
    // With EcuCount only the elements the spec carried are copied back, e.g. 6 of 10, so the rest
    // keep their cached values.
    const int count = block.EcuCount ? std::min(block.Count, ParamCountOf(spec)) : block.Count;
    // A rejected read leaves the field as it was and marks the block unsupported.
    if (!(flags & efEcuRejected))
        std::copy_n(buffer.begin(), count, field);
    if (block.Supported)
        dati.*block.Supported = (flags & efEcuRejected) ? 0 : 1;
}

void SaveBlock(TStreamDati& dati, const TTransferBlock& block, const int32_t* field)
{
    for (int i = 0; i < KeyedElements(dati, block); ++i)
        dati.IniWriteInteger(field[i], BlockKey(block, i).constData(), BlockSection(block, i));
}

void WriteBlock(TStreamDati& dati, const TTransferBlock& block, int32_t* field)
{
    ComSerGas* p = dati.Protocol();
    const ParamSpec spec = BlockSpec(dati, block);
    ResizeKMapRow(field, dati.KMapResizeMode, dati.GetKMapColumns(), block.Resize, spec);
    if (spec & psArray)
        p->WriteParamArray(spec, field);
    else
        p->WriteParam(spec, field[0]);
    CheckWriteFlags(dati);
    // Support is updated only while connected, because off line the flags still hold what an
    // earlier request left.
    if (block.Supported && p->IsConnected())
        dati.*block.Supported = (p->GetErrorFlags() & efEcuRejected) ? 0 : 1;
}

} // namespace

namespace {

// A map: every direction runs row by row, and each row reports its progress, also when skipped.
void MoveMapBlock(TStreamDati& dati, const TTransferBlock& block, const TTransferRun& run)
{
    const ParamSpec spec = BlockSpec(dati, block);
    const ParamSpec progressSpec = FullBlockSpec(block);
    const bool selected = BlockSelected(dati, block, run);
    ComSerGas* p = dati.Protocol();
    // Computed defaults cover every row; each row's keys are read over them in turn.
    if (selected && LoadsBlock(block, run) && block.SetDefaults)
        block.SetDefaults(dati, block.Field(dati));
    // Each of the Rows iterations reports one row of progress, selected or not, so the block
    // counts the same toward the total either way.
    for (int r = 0; r < block.Rows; ++r) {
        if (selected) {
            // Row r starts r*Count elements in: with 12 columns, row 2 starts at element 24.
            int32_t* row = block.Field(dati) + r * block.Count;
            if (LoadsBlock(block, run)) {
                for (int c = 0; c < block.Count && !block.Defaults.empty(); ++c)
                    row[c] = block.Defaults.size() == 1 ? block.Defaults[0]
                                                        : block.Defaults.at(size_t(r * block.Count + c));
                for (int c = 0; c < block.Count && block.Section; ++c)
                    dati.IniReadInteger(row[c], BlockKey(block, r * block.Count + c).constData(), block.Section);
            }
            if (run.Mode & TStreamDati::tmReadEcu) {
                std::array<int, ReplyCapacity> buffer{};
                std::copy_n(row, block.Count, buffer.begin());
                // Each row is read by its own request; a rejected row keeps what the load left.
                p->ReadParamAt(spec, buffer.data(), r);
                CheckReadFlags(dati);
                if (!(p->GetErrorFlags() & efEcuRejected))
                    std::copy_n(buffer.begin(), block.Count, row);
            }
            if ((run.Mode & TStreamDati::tmSaveFile) && block.Section) {
                for (int c = 0; c < block.Count; ++c)
                    dati.IniWriteInteger(row[c], BlockKey(block, r * block.Count + c).constData(), block.Section);
            }
            if ((run.Mode & TStreamDati::tmWriteEcu) && block.Write) {
                ResizeKMapRow(row, dati.KMapResizeMode, dati.GetKMapColumns(), block.Resize, spec);
                p->WriteParamArrayAt(spec, row, r);
                CheckWriteFlags(dati);
            }
        }
        dati.AddTransferProgress(static_cast<int>(progressSpec), dati.TransferGrandTotal, run.Progress);
    }
}

} // namespace

void MoveBlock(TStreamDati& dati, const TTransferBlock& block, const TTransferRun& run)
{
    // Custom takes precedence over the map mover: a map with Custom goes to Custom.
    if (block.Rows > 0 && !block.Custom) {
        MoveMapBlock(dati, block, run);
        return;
    }
    if (block.Custom) {
        // Custom handles every direction and its own progress, so MoveBlock adds none for it.
        block.Custom(dati, block, run);
        return;
    }
    if (BlockSelected(dati, block, run) && block.Field) {
        int32_t* field = block.Field(dati);
        if (LoadsBlock(block, run) && !block.EcuOwned) {
            LoadBlock(dati, block, field);
            RunRule(dati, block, TBlockStage::Loaded, run);
        }
        if (run.Mode & TStreamDati::tmReadEcu) {
            // The zeros survive a rejected read, since ReadBlock keeps the field on rejection, so
            // a rejected parameter reads as 0.
            if (block.ReadFromZero || block.EcuOwned)
                std::fill_n(field, block.Count, 0);
            ReadBlock(dati, block, field);
            // Only an accepted read marks the parameter as coming from this ECU, which is what
            // later allows its write.
            if (block.EcuOwned && !(dati.Protocol()->GetErrorFlags() & efEcuRejected))
                dati.EcuOwnedFromEcu.set(size_t(block.Param));
            RunRule(dati, block, TBlockStage::Read, run);
        }
        if ((run.Mode & TStreamDati::tmSaveFile) && block.Section) {
            RunRule(dati, block, TBlockStage::Saving, run);
            SaveBlock(dati, block, field);
        }
        // What the ECU keeps for itself goes back only to the ECU it was read from: a cache filled
        // off line or from another ECU leaves the connected ECU's own values alone.
        const bool fromThisEcu = !block.EcuOwned || dati.EcuOwnedFromEcu.test(size_t(block.Param));
        if ((run.Mode & TStreamDati::tmWriteEcu) && block.Write && fromThisEcu) {
            RunRule(dati, block, TBlockStage::Writing, run);
            WriteBlock(dati, block, field);
        }
        RunRule(dati, block, TBlockStage::Done, run);
    }
    // Progress uses the full spec: a word array of 10 adds 20 bytes to TransferTotal.
    dati.AddTransferProgress(static_cast<int>(FullBlockSpec(block)), dati.TransferGrandTotal, run.Progress);
}

const std::vector<TTransferBlock>& TransferBlockTable()
{
    // The table is built once, on the first call, by concatenating the parts in the listed order;
    // later calls return the same vector.
    static const std::vector<TTransferBlock> table = [] {
        std::vector<TTransferBlock> all;
        for (auto part : {OptionBlocks, KMapBlocks, InformationBlocks, NoteBlocks, LambdaBlocks, ConfigHeaderBlocks,
                          PressureBlocks, CalibrationBlocks, ServiceBlocks}) {
            auto blocks = part();
            all.insert(all.end(), blocks.begin(), blocks.end());
        }
        return all;
    }();
    return table;
}
