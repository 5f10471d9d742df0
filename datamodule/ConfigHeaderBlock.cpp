// The configuration header block of a transfer: ECU parameter 53 (official bit and name) with
// the vehicle record of section Generale.
#include "StreamDati.h"

#include "TransferBlocks.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {
// The header has 30 elements: element 0 carries the official bit, and elements 2 to 29
// (NameElement plus NameSize) hold the name, one character per element.
constexpr int HeaderParam = 53;
constexpr int HeaderElements = 30;
constexpr int HeaderMask = TStreamDati::grSettings | TStreamDati::grCalibration | TStreamDati::grInjectors;
constexpr int NameElement = 2;
constexpr int NameSize = 28;
constexpr int32_t OfficialBit = 0x80;
constexpr int DisplacementParam = 75;
constexpr int32_t DefaultDisplacement = 1600;
const char* const Section = "Generale";

// Resets the vehicle fields that neither the file header nor the ECU supplies. DescrizAuto and
// CentCubici are left alone, because each caller sets them itself.
void ClearVehicleRecord(TStreamDati& d)
{
    d.Valvole = d.NCilindri = d.AnnoVettura = 0;
    d.Potenza = 0;
    d.Euro[0] = d.Motore[0] = d.Centralina[0] = d.Cambio[0] = 0;
}

void LoadHeader(TStreamDati& d)
{
    // Starts from an all-zero header holding the official bit and the name "Standard", so a file
    // without these keys still yields a complete header.
    std::fill(std::begin(d.ConfigHeader), std::end(d.ConfigHeader), 0);
    d.ConfigHeader[0] = OfficialBit;
    const char standard[] = "Standard";
    for (size_t i = 0; i < sizeof standard - 1; ++i)
        d.ConfigHeader[NameElement + i] = standard[i];
    // The buffer is zeroed and one byte longer than the read limit. Characters past the text that
    // was read therefore copy as 0 and pad out all 28 name elements.
    char name[31] = {};
    if (d.IniReadString(name, "DescrizAuto", Section, 30)) {
        for (int i = 0; i < NameSize; ++i)
            d.ConfigHeader[NameElement + i] = static_cast<signed char>(name[i]);
    }
    // official starts at 1, so the bit stays set unless the file's value reads as something else.
    uint8_t official = 1;
    d.IniReadBool(official, "Ufficiale", Section);
    d.ConfigHeader[0] = official == 1 ? (d.ConfigHeader[0] | OfficialBit) : (d.ConfigHeader[0] & ~OfficialBit);

    // These defaults, a description taken from the configuration name and a displacement of 1600,
    // are set before the reads below. They stand for any key those reads leave untouched.
    std::strncpy(d.DescrizAuto, d.GetConfigName(), TStreamDati::VehicleTextSize - 1);
    d.CentCubici = DefaultDisplacement;
    ClearVehicleRecord(d);
    d.IniReadString(d.DescrizAuto, "DescrizAuto", Section, TStreamDati::VehicleTextSize);
    d.IniReadString(d.Euro, "Euro", Section, TStreamDati::EuroTextSize);
    d.IniReadInteger(d.CentCubici, "CentCubici", Section);
    d.IniReadInteger(d.Valvole, "Valvole", Section);
    d.IniReadInteger(d.NCilindri, "N cilindri", Section);
    int32_t power = 0;
    // The file keeps power in hundredths: a stored 12345 loads as 123.45.
    if (d.IniReadInteger(power, "Potenza", Section))
        d.Potenza = static_cast<float>(power * 0.01);
    d.IniReadString(d.Motore, "Motore", Section, TStreamDati::VehicleTextSize);
    d.IniReadString(d.Centralina, "Centralina", Section, TStreamDati::VehicleTextSize);
    d.IniReadString(d.Cambio, "Cambio", Section, TStreamDati::VehicleTextSize);
    d.IniReadInteger(d.AnnoVettura, "AnnoVettura", Section);
}

void ReadHeader(TStreamDati& d, ParamSpec spec)
{
    ComSerGas* p = d.Protocol();
    // The buffer starts as a copy of the cached header, so elements the read leaves unwritten keep
    // their cached values. Only the first 30 elements are taken back, and only when the ECU did
    // not reject the read.
    std::array<int, 256> buffer{};
    std::copy(std::begin(d.ConfigHeader), std::end(d.ConfigHeader), buffer.begin());
    p->ReadParam(spec, buffer.data());
    CheckReadFlags(d);
    if (!(p->GetErrorFlags() & efEcuRejected))
        std::copy_n(buffer.begin(), HeaderElements, d.ConfigHeader);
    std::strncpy(d.DescrizAuto, d.GetConfigName(), TStreamDati::VehicleTextSize - 1);
    // The displacement comes from this run's ECU, not from a cache the run has not read yet.
    int displacement = 0;
    p->ReadParam(TStreamDati::Spec(DisplacementParam, psWord), &displacement);
    CheckReadFlags(d);
    // A rejected displacement read keeps the CentCubici value the header had before.
    if (!(p->GetErrorFlags() & efEcuRejected))
        d.CentCubici = displacement;
    // After an ECU read, the remaining vehicle fields are emptied, since the ECU read supplies
    // none of them.
    ClearVehicleRecord(d);
}

void SaveHeader(TStreamDati& d, const char* fileName)
{
    d.IniWriteBool(d.IsOfficialConfig() ? 1 : 0, "Ufficiale", Section);
    // Only the last path component is stored, so a name given with folders saves without them. A
    // null name saves as an empty string.
    const QByteArray name = QFileInfo(QString::fromLocal8Bit(fileName ? fileName : "")).fileName().toLocal8Bit();
    d.IniWriteString(name.constData(), "NomeConfigurazione", Section);
    d.IniWriteString(d.DescrizAuto, "DescrizAuto", Section);
    d.IniWriteString(d.Euro, "Euro", Section);
    d.IniWriteInteger(d.CentCubici, "CentCubici", Section);
    d.IniWriteInteger(d.Valvole, "Valvole", Section);
    d.IniWriteInteger(d.NCilindri, "N cilindri", Section);
    // Rounded to hundredths: 123.456 becomes 12345.6, then 12346.1 after adding 0.5, and truncates
    // to 12346.
    d.IniWriteInteger(static_cast<int32_t>(double(d.Potenza) * 100 + 0.5), "Potenza", Section);
    d.IniWriteString(d.Motore, "Motore", Section);
    d.IniWriteString(d.Centralina, "Centralina", Section);
    d.IniWriteString(d.Cambio, "Cambio", Section);
    d.IniWriteInteger(d.AnnoVettura, "AnnoVettura", Section);
    d.IniWriteInteger(1, "VersioneFile", Section);
}

// Moves the header in every direction the run asks for; the save names the run's file.
void MoveConfigHeader(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // The steps run in the order load, read, save, write. A run that reads the ECU and saves a
    // file saves what it read, and a run that loads and writes sends the loaded header.
    const ParamSpec spec = BlockSpec(d, block);
    if (BlockSelected(d, block, run)) {
        if (run.Mode & (TStreamDati::tmLoadFile | TStreamDati::tmLoadContainer))
            LoadHeader(d);
        if (run.Mode & TStreamDati::tmReadEcu)
            ReadHeader(d, spec);
        if (run.Mode & TStreamDati::tmSaveFile)
            SaveHeader(d, run.FileName);
        if (run.Mode & TStreamDati::tmWriteEcu) {
            d.Protocol()->WriteParamArray(spec, d.ConfigHeader);
            CheckWriteFlags(d);
        }
    }
    // Progress is added for this block whether or not the run selected it.
    d.AddTransferProgress(static_cast<int>(spec), d.TransferGrandTotal, run.Progress);
}

} // namespace

std::vector<TTransferBlock> ConfigHeaderBlocks()
{
    return {{.Mask = HeaderMask, .Section = Section, .Field = Array<HeaderElements, &TStreamDati::ConfigHeader>,
             .Count = HeaderElements, .Param = HeaderParam, .Custom = MoveConfigHeader}};
}
