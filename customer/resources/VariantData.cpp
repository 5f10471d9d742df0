/*
 * Reads a variant data file into TVariantData. ReadSections turns the UTF-8 text into a map of
 * lower-cased section names to lower-cased keys and trimmed values, and Load then picks each field
 * out of that map. Texts pass through Windows-1252, numbers through Number, which gives 0 for
 * anything that does not parse, and numbered sections through NumberedTexts.
 */
#include "VariantData.h"

#include "CodePage.h"

#include <QFile>
#include <QStringList>

namespace {

using TSections = std::map<QString, std::map<QString, QString>>;

TSections ReadSections(const QByteArray& text)
{
    TSections sections;
    QString section;
    // Lines before the first header go into the section with an empty name; a key repeated in one
    // section keeps its last value.
    for (QString line : QString::fromUtf8(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals > 0 skips lines with no '=' and lines with an empty key such as "=x"; the value
        // may be empty or may itself contain '='.
        if (equals > 0)
            sections[section][line.left(equals).trimmed().toLower()] = line.mid(equals + 1).trimmed();
    }
    return sections;
}

std::string Text(const QString& value)
{
    return ToWindows1252(value).toStdString();
}

int Number(const QString& value)
{
    bool ok = false;
    // Base 0 takes a "0x" prefix as hexadecimal, so "0x1A" gives 26; text that does not parse, the
    // empty text included, gives 0.
    const int number = value.toInt(&ok, 0);
    return ok ? number : 0;
}

// Keys that are numbers (decimal or 0x hexadecimal) with their texts; "default" maps to -1.
std::map<int, std::string> NumberedTexts(const std::map<QString, QString>& section)
{
    std::map<int, std::string> texts;
    for (const auto& [key, value] : section) {
        bool ok = key == u"default";
        // Keys are already lower-cased, so "Default" and "DEFAULT" also map to -1; keys that are
        // neither a number nor "default" are dropped.
        const int number = ok ? -1 : key.toInt(&ok, 0);
        if (ok)
            texts[number] = Text(value);
    }
    return texts;
}

} // namespace

bool TVariantData::Load(const std::string& fileName)
{
    *this = TVariantData();
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TSections sections = ReadSections(file.readAll());
    // operator[] inserts an empty section or value for anything absent, so a missing entry reads
    // as an empty text or 0 rather than failing.
    auto& variant = sections[QStringLiteral("variant")];
    AppName = Text(variant[QStringLiteral("appname")]);
    RegKey = Text(variant[QStringLiteral("regkey")]);
    ConfigFileKey = Text(variant[QStringLiteral("configfilekey")]);
    ProgrammeNumber = Number(variant[QStringLiteral("programmenumber")]);
    CustomerCode = Number(variant[QStringLiteral("customercode")]);
    CustomerSubCode = Number(variant[QStringLiteral("customersubcode")]);
    DefaultFuelType = Number(variant[QStringLiteral("defaultfueltype")]);
    DefaultKMapRows = Number(variant[QStringLiteral("defaultkmaprows")]);
    DefaultKMapColumns = Number(variant[QStringLiteral("defaultkmapcolumns")]);
    for (const QString& code : variant[QStringLiteral("defaultinjectors")].split(u' ', Qt::SkipEmptyParts))
        DefaultInjectors.push_back(Number(code));
    for (const QString& code : variant[QStringLiteral("features")].split(u' ', Qt::SkipEmptyParts))
        Features.insert(Text(code));
    for (const auto& [bit, code] : NumberedTexts(sections[QStringLiteral("featurecodes")]))
        FeatureCodes[static_cast<unsigned>(bit)] = code;
    InjectorNames = NumberedTexts(sections[QStringLiteral("injectors")]);
    ConfigExtensions = NumberedTexts(sections[QStringLiteral("configextensions")]);
    FirmwareExtensions = NumberedTexts(sections[QStringLiteral("firmwareextensions")]);
    // Only the "2" key of [ecufamilies] is read; every other ECU type counts as the first family.
    for (const QString& type : sections[QStringLiteral("ecufamilies")][QStringLiteral("2")].split(u' ', Qt::SkipEmptyParts))
        SecondFamilyTypes.insert(Number(type));
    for (const auto& [key, value] : sections[QStringLiteral("configurations")])
        Configurations[key.toStdString()] = Number(value);
    return true;
}
