/*
 * Keeps one key's values in memory between OpenKey and CloseKey. OpenKey maps the key name to an
 * .ini file and parses it into Values. Reads and writes then search that list by name without
 * regard to case. CloseKey rewrites the whole file, but only when a write set Dirty. Lines the
 * parser cannot read are kept whole and written back unchanged.
 */
#include "RegistryStore.h"

#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Tags that follow a value's '='; data with neither tag, or with a dword tag but no valid integer,
// makes the line Unknown.
const QString StringTag = QStringLiteral("sz:");
const QString IntegerTag = QStringLiteral("dword:");

QString SettingsFolder()
{
    // A relative XDG_CONFIG_HOME is ignored and ~/.config is used instead.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Backslash escapes keep every value on one line; names also escape '='.
QString Escape(const QString& text, bool name)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (name && c == u'=')
            escaped += QStringLiteral("\\=");
        else
            escaped += c;
    }
    return escaped;
}

QString Unescape(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // Any escaped character other than n and r stands for itself, which undoes both the
        // doubled backslash and the escaped '='; a backslash at the very end is kept as it is.
        if (c == u'\\' && i + 1 < text.size()) {
            c = text[++i];
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
        }
        plain += c;
    }
    return plain;
}

// The position of the first '=' that no backslash escapes; -1 when none.
qsizetype NameEnd(QStringView line)
{
    // A backslash skips the character after it, so a\=b=c ends its name at position 4, and that
    // name unescapes to a=b.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'=')
            return i;
    }
    return -1;
}

std::optional<int32_t> ParseInteger(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

} // namespace

TRegistryStore::~TRegistryStore()
{
    CloseKey();
}

QString TRegistryStore::FileForKey(const QString& keyName)
{
    // Both separators are accepted and empty parts are dropped. For example,
    // \Software\Maker\Program leaves Maker and Program and gives <settings>/Maker/Program.ini. A
    // key that is only Software leaves no parts and so no file.
    QStringList parts = keyName.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        return {};
    for (const QString& part : parts)
        if (part == u"." || part == u"..")
            return {};
    return SettingsFolder() + u'/' + parts.join(u'/') + QStringLiteral(".ini");
}

bool TRegistryStore::OpenKey(RegistryRoot root, const QString& keyName, bool create)
{
    // The previous key is saved and closed first, even when this call then fails.
    CloseKey();
    const QString file = FileForKey(keyName);
    if (root != HKEY_CURRENT_USER || file.isEmpty())
        return false;
    KeyName = keyName;
    FileName = file;
    Values.clear();
    // An existing file is read even when create is false; a missing one is created, after its
    // folders, holding only its [key] header line.
    if (QFileInfo::exists(file)) {
        if (!ReadFile())
            return false;
    } else if (!create || !QDir().mkpath(QFileInfo(file).absolutePath()) || !WriteFile()) {
        return false;
    }
    Open = true;
    Dirty = false;
    return true;
}

bool TRegistryStore::CloseKey()
{
    if (!Open)
        return false;
    // Nothing is written when no value changed; the state is cleared whether or not the write
    // succeeded, so a failed write drops the changes.
    const bool written = !Dirty || WriteFile();
    Open = false;
    Dirty = false;
    Values.clear();
    return written;
}

TRegistryType TRegistryStore::ValueType(const QString& name) const
{
    const TValue* value = Find(name);
    return value ? value->Type : TRegistryType::None;
}

std::optional<QString> TRegistryStore::ReadString(const QString& name) const
{
    const TValue* value = Find(name);
    if (!value || value->Type != TRegistryType::String)
        return std::nullopt;
    return value->Data;
}

std::optional<int32_t> TRegistryStore::ReadInteger(const QString& name) const
{
    const TValue* value = Find(name);
    if (!value || value->Type != TRegistryType::Integer)
        return std::nullopt;
    return ParseInteger(value->Data);
}

bool TRegistryStore::WriteString(const QString& name, const QString& value)
{
    if (!Open)
        return false;
    Write(name, TRegistryType::String, value);
    return true;
}

bool TRegistryStore::WriteInteger(const QString& name, int32_t value)
{
    if (!Open)
        return false;
    Write(name, TRegistryType::Integer, QString::number(value));
    return true;
}

const TRegistryStore::TValue* TRegistryStore::Find(const QString& name) const
{
    // Linear search that ignores letter case; with duplicate names the first one wins, while the
    // later ones are still written back. Unknown lines without a name have an empty Name.
    for (const TValue& value : Values)
        if (value.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

void TRegistryStore::Write(const QString& name, TRegistryType type, const QString& data)
{
    Dirty = true;
    // An existing value keeps its place in the file and takes the new type; a new one is appended
    // at the end. Dirty is set even when the data is unchanged.
    if (auto* value = const_cast<TValue*>(Find(name))) {
        value->Type = type;
        value->Data = data;
        return;
    }
    Values.push_back({name, type, data});
}

bool TRegistryStore::ReadFile()
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Splits on LF and drops a trailing CR, so CRLF files read too; section headers and ';'
    // comments are skipped, and WriteFile rebuilds the header from KeyName.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'[') || line.startsWith(u';'))
            continue;
        const qsizetype end = NameEnd(line);
        // No unescaped '=', or an empty name: the whole line is kept as nameless Unknown data.
        if (end <= 0) {
            Values.push_back({QString(), TRegistryType::Unknown, line});
            continue;
        }
        const QString name = Unescape(QStringView(line).left(end));
        const QStringView data = QStringView(line).mid(end + 1);
        if (data.startsWith(StringTag))
            Values.push_back({name, TRegistryType::String, Unescape(data.mid(StringTag.size()))});
        else if (data.startsWith(IntegerTag) && ParseInteger(data.mid(IntegerTag.size()).toString()))
            Values.push_back({name, TRegistryType::Integer, data.mid(IntegerTag.size()).toString()});
        else
            Values.push_back({name, TRegistryType::Unknown, line});
    }
    return true;
}

bool TRegistryStore::WriteFile() const
{
    QString text = u'[' + Escape(KeyName, false) + QStringLiteral("]\n");
    for (const TValue& value : Values) {
        switch (value.Type) {
        case TRegistryType::String:
            text += Escape(value.Name, true) + u'=' + StringTag + Escape(value.Data, false) + u'\n';
            break;
        case TRegistryType::Integer:
            text += Escape(value.Name, true) + u'=' + IntegerTag + value.Data + u'\n';
            break;
        default:
            text += value.Data + u'\n'; // kept as it was read
        }
    }
    return ReplaceFileWith(FileName, text.toUtf8());
}
