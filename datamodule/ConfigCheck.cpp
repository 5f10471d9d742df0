// The keys a load reads come from the block table: each block that states its keys gives their
// names, its family and, through its spec, the element each value fills. The few blocks that move
// their keys themselves (configuration header, K-map size and map, injector type, note) are
// described here. A key that both families' saves write is one every configuration holds.
#include "ConfigCheck.h"

#include "ConfigCipher.h"
#include "ConfigIni.h"
#include "TransferBlocks.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <map>

namespace {

enum class TKind { Number, Text };

// Whether a configuration must hold a key that the saves of both families write: always, only a
// file (the key names the file and the program that saved it), or never (a save writes it only
// for the rows in use).
enum class TNeed { Always, InFiles, Never };

struct TRule
{
    QByteArray Section;
    QByteArray Key;
    TKind Kind = TKind::Number;
    int64_t Low = std::numeric_limits<int32_t>::min();
    int64_t High = std::numeric_limits<int32_t>::max();
    TNeed Need = TNeed::Always;
};

using TRules = std::vector<TRule>;

constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

const char* const General = "Generale";
const char* const KMapSection = "MappaCoefficientiK";
const char* const DiffPressureSection = "PressioneDifferenziale";
const char* const DiffCorrectionKey = "CoeffPressDiff";
const char* const DiffCorrectionByteKey = "CoeffPressDiffByte";

constexpr int KMapParam = 84;
constexpr int ConfigHeaderParam = 53;
constexpr int NoteParam = 27;
constexpr int InjectorTypeParam = 148;
constexpr int DiffCorrectionParam = 124;

// Keys that configurations made before them lack; the load gives their absence a meaning (an
// official configuration, no power, the variant's level sensor, corrections in the byte form).
bool MayBeAbsent(const QByteArray& section, const QByteArray& key)
{
    static const std::pair<const char*, const char*> keys[] = {
        {General, "Ufficiale"}, {General, "Potenza"}, {"SensoreDiLivello", "TipoSensore"},
        {DiffPressureSection, DiffCorrectionByteKey}};
    return std::any_of(std::begin(keys), std::end(keys),
                       [&](const auto& k) { return section == k.first && key == k.second; });
}

TRule Number(const char* section, const QByteArray& key, int64_t low = Int32Min, int64_t high = Int32Max,
             TNeed need = TNeed::Always)
{
    return {section, key, TKind::Number, low, high, need};
}

TRule Text(const char* section, const char* key, TNeed need = TNeed::Always)
{
    return {section, key, TKind::Text, 0, 0, need};
}

bool InFamily(const TTransferBlock& block, bool second)
{
    return block.Family == TBlockFamily::Both || (block.Family == TBlockFamily::Second) == second;
}

bool StatesKeys(const TTransferBlock& block)
{
    return block.Section && (block.Key || !block.Keys.empty()) && !block.EcuOwned;
}

// The keys of a block that states them, each with the range of its element.
void AddStatedKeys(const TTransferBlock& block, TRules& rules)
{
    const auto [low, high] = TStreamDati::SpecRange(BlockFlags(block));
    // A block whose key count follows the K map writes only the keys of the rows in use.
    const TNeed need = block.KeyCount ? TNeed::Never : TNeed::Always;
    if (block.Rows > 0 && !block.Keys.empty()) { // one key base per row
        for (int r = 0; r < block.Rows; ++r)
            for (int i = 0; i < block.Count; ++i)
                rules.push_back(Number(block.Section, QByteArray(block.Keys.at(size_t(r))) + QByteArray::number(i),
                                       low, high, need));
        return;
    }
    const int count = block.Rows > 0 ? block.Rows * block.Count : block.Count;
    for (int i = 0; i < count; ++i) {
        const char* section = block.KeySections.empty() ? block.Section : block.KeySections.at(size_t(i));
        rules.push_back(Number(section, BlockKey(block, i), low, high, need));
    }
}

QByteArray CellKey(int row, int column)
{
    return QByteArrayLiteral("MappaK") + QByteArray::number(row) + '_' + QByteArray::number(column);
}

// The keys of the blocks that move them themselves, by the parameter of the block.
void AddOwnKeys(int param, int kmapRows, TRules& rules)
{
    switch (param) {
    case KMapParam:
        rules.push_back(Number(KMapSection, "NumeroRighe", 0, TStreamDati::KMapRowCapacity - 1));
        rules.push_back(Number(KMapSection, "NumeroColonne", 1, TStreamDati::KMapWidth));
        // Every column of the rows in use; a row past them is not read, but holds no value
        // outside a cell either.
        for (int r = 0; r < TStreamDati::KMapRowCapacity; ++r)
            for (int c = 0; c < TStreamDati::KMapWidth; ++c)
                rules.push_back(Number(KMapSection, CellKey(r, c), 0, 0xFF, r <= kmapRows ? TNeed::Always : TNeed::Never));
        break;
    case ConfigHeaderParam:
        for (const char* key : {"Ufficiale", "CentCubici", "Valvole", "N cilindri", "Potenza", "AnnoVettura",
                                "VersioneFile"})
            rules.push_back(Number(General, key));
        rules.push_back(Text(General, "NomeConfigurazione", TNeed::InFiles));
        for (const char* key : {"DescrizAuto", "Euro", "Motore", "Centralina", "Cambio"})
            rules.push_back(Text(General, key));
        break;
    case NoteParam:
        rules.push_back(Text(General, "NoteConfig"));
        break;
    case InjectorTypeParam:
        // The software's code, which goes into both bytes of the parameter.
        rules.push_back(Number("Iniezione", "TipoIniettoreSoftware", 0, 0xFF));
        rules.push_back(Text("Iniezione", "NomeIniettore"));
        break;
    case DiffCorrectionParam:
        rules.push_back(Number(DiffPressureSection, DiffCorrectionByteKey));
        break;
    default:
        break;
    }
}

// Every key a load for one family reads, in the order of the blocks.
TRules BuildFamilyRules(bool second, int kmapRows)
{
    TRules rules;
    QSet<int> ownDone;
    for (const TTransferBlock& block : TransferBlockTable()) {
        if (!InFamily(block, second))
            continue;
        if (StatesKeys(block))
            AddStatedKeys(block, rules);
        if (!ownDone.contains(block.Param)) {
            const size_t before = rules.size();
            AddOwnKeys(block.Param, kmapRows, rules);
            if (rules.size() != before)
                ownDone.insert(block.Param);
        }
    }
    // The program and the ECU that a save came from.
    for (const char* key : {"Prt0000", "Prt0001", "Prt0002"})
        rules.push_back(Text("Sez0000", key, TNeed::InFiles));
    return rules;
}

QByteArray Folded(const QByteArray& section, const QByteArray& key)
{
    return section.toLower() + '\n' + key.toLower();
}

// The rules of a family and the keys they name, made once for each family and K-map row count
// (loads run on the user-interface thread only).
struct TFamilyRules
{
    TRules Rules;
    QSet<QByteArray> Keys; // folded
};

const TFamilyRules& FamilyRules(bool second, int kmapRows)
{
    static std::map<std::pair<bool, int>, TFamilyRules> made;
    auto [at, added] = made.try_emplace({second, kmapRows});
    if (added) {
        at->second.Rules = BuildFamilyRules(second, kmapRows);
        for (const TRule& rule : at->second.Rules)
            at->second.Keys.insert(Folded(rule.Section, rule.Key));
    }
    return at->second;
}

std::optional<int64_t> NumberOf(const TConfigIni& ini, const char* section, const char* key)
{
    const auto text = ini.ReadString(section, key);
    return text ? TConfigIni::ParseNumber(*text) : std::nullopt;
}

// The range a value must lie in: the differential-pressure corrections are in the byte form unless
// the configuration says they are words.
std::pair<int64_t, int64_t> RangeOf(const TRule& rule, bool byteCorrections)
{
    if (byteCorrections && rule.Section == DiffPressureSection && rule.Key.startsWith(DiffCorrectionKey)
        && rule.Key != DiffCorrectionByteKey) {
        const auto [low, high] = TStreamDati::SpecRange(psSigned);
        return {std::max<int64_t>(rule.Low, low), std::min<int64_t>(rule.High, high)};
    }
    return {rule.Low, rule.High};
}

} // namespace

std::optional<TConfigFault> TConfigCheck::Check(const TConfigIni& ini, bool secondFamily, TSource source)
{
    const auto rows = NumberOf(ini, KMapSection, "NumeroRighe");
    const int kmapRows = rows && *rows >= 0 && *rows < TStreamDati::KMapRowCapacity ? int(*rows)
                                                                                     : TStreamDati::KMapRowCapacity - 1;
    const TFamilyRules& family = FamilyRules(secondFamily, kmapRows);
    const TFamilyRules& otherFamily = FamilyRules(!secondFamily, kmapRows);
    const auto wordCorrections = NumberOf(ini, DiffPressureSection, DiffCorrectionByteKey);
    const bool byteCorrections = !wordCorrections || *wordCorrections != 0;

    for (const TRule& rule : family.Rules) {
        const auto text = ini.ReadString(rule.Section, rule.Key);
        if (!text) {
            const bool required = rule.Need == TNeed::Always || (rule.Need == TNeed::InFiles && source == TSource::File);
            if (required && otherFamily.Keys.contains(Folded(rule.Section, rule.Key))
                && !MayBeAbsent(rule.Section, rule.Key))
                return TConfigFault{rule.Section, rule.Key};
            continue;
        }
        if (rule.Kind == TKind::Text)
            continue;
        const std::optional<int64_t> value = TConfigIni::ParseNumber(*text);
        const auto [low, high] = RangeOf(rule, byteCorrections);
        if (!value || *value < low || *value > high)
            return TConfigFault{rule.Section, rule.Key};
    }
    return std::nullopt;
}

std::optional<TConfigFault> TConfigCheck::CheckEnd(QByteArrayView image, QByteArrayView cipherKey)
{
    const QByteArray plain = DecipherText(image, cipherKey);
    if (plain.isEmpty() || (plain.endsWith("\r\n") && EncipherText(plain, cipherKey) == image))
        return std::nullopt;
    // The last line, whole or cut, and the section it stands in.
    TConfigFault fault;
    QByteArray last;
    for (const QByteArray& line : plain.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty())
            continue;
        if (text.startsWith('[') && text.endsWith(']'))
            fault.Section = text.sliced(1, text.size() - 2);
        last = text;
    }
    fault.Key = last.left(last.indexOf('=')).trimmed();
    return fault;
}
