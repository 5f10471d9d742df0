/*
 * Reads an INI file into a map of lower-cased section names to lower-cased keys and trimmed
 * values, which ReadString and SectionExists search with lower-cased arguments. Load must run
 * first: it decodes the whole file, splits it into lines and fills the map, and until it succeeds
 * every lookup returns the default or false.
 */
#include "IniFile.h"

#include "CodePage.h"

#include <QFile>
#include <QStringList>

namespace {

QString Decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    return FromWindows1252(bytes);
}

} // namespace

bool TIniFile::Load(const QString& fileName)
{
    Name = fileName;
    Sections.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString section;
    // Lines split on '\n' alone; the '\r' of a CRLF ending is stripped by trimmed() on the next
    // line.
    for (const QString& raw : Decode(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // A header without ']' takes the rest of the line, and "[ Gas ]" becomes "gas";
            // indexing creates the section so SectionExists sees it even when empty.
            section = line.mid(1, end < 0 ? -1 : end - 1).trimmed().toLower();
            Sections[section];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line without '=' or with an empty key is skipped; keys before any header go under the
        // empty section name.
        if (equals <= 0)
            continue;
        // try_emplace keeps the first value of a repeated key.
        Sections[section].try_emplace(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return true;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto found = Sections.find(section.toLower());
    if (found == Sections.end())
        return defaultValue;
    const auto value = found->second.find(key.toLower());
    return value == found->second.end() ? defaultValue : value->second;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return Sections.count(section.toLower()) != 0;
}
