/*
 * Holds settings as two lists of name=value lines, one for strings and one for integers, and
 * copies them to and from one registry key. Names match without regard to case, and only the first
 * line with a given name counts. LoadValues replaces each listed value with the stored one, or
 * with what the missing-value handler makes of the current one. SaveValues writes every line back,
 * and the destructor saves too. SetDataList cleans a list before it is kept.
 */
#include "GasRegistryData.h"

namespace {

QString NameOf(const QString& line)
{
    // The text before the first '='; a line without one is all name.
    return line.section(u'=', 0, 0);
}

qsizetype IndexOfName(const QStringList& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (NameOf(list[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ValueOf(const QStringList& list, const QString& name)
{
    const qsizetype i = IndexOfName(list, name);
    // The value is everything after the first '=', so it may itself hold '='; "a=b=c" gives "b=c".
    return i < 0 ? QString() : list[i].mid(list[i].indexOf(u'=') + 1);
}

// Replaces the value of the first line with the name, or appends a line. An empty value keeps
// its line, so that a cleared setting is saved as cleared.
void AssignValue(QStringList& list, const QString& name, const QString& value)
{
    const QString line = name + u'=' + value;
    const qsizetype i = IndexOfName(list, name);
    if (i < 0)
        list.append(line);
    else
        list[i] = line;
}

QStringList NamesOf(const QStringList& list)
{
    QStringList names;
    for (const QString& line : list)
        names.append(NameOf(line));
    return names;
}

std::optional<int> ToInteger(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Blanks and control characters at both ends go.
QString Trimmed(const QString& line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    // Every code unit up to and including the space counts as blank, tabs and line breaks among
    // them.
    while (first < last && line[first].unicode() <= u' ')
        ++first;
    while (last > first && line[last - 1].unicode() <= u' ')
        --last;
    return line.mid(first, last - first);
}

} // namespace

TGasRegistryData::TGasRegistryData(QObject* owner)
    : QObject(owner)
{
}

TGasRegistryData::~TGasRegistryData()
{
    SaveValues();
}

bool TGasRegistryData::LoadValues()
{
    // With no key name, or a key that does not open, nothing is loaded and the result is false.
    if (KeyName.isEmpty() || !Registry.OpenKey(RootKey, KeyName, true))
        return false;
    bool result = true;
    // The names come from a copy, because AssignValue rewrites the list.
    for (const QString& name : NamesOf(StringDataList)) {
        if (const auto stored = Registry.ReadString(name)) {
            AssignValue(StringDataList, name, *stored);
        } else {
            AssignValue(StringDataList, name, MissingStringValue(name));
            // One missing value makes the result false, but the other values are still loaded.
            result = false;
        }
    }
    for (const QString& name : NamesOf(IntegerDataList)) {
        if (const auto stored = Registry.ReadInteger(name)) {
            AssignValue(IntegerDataList, name, QString::number(*stored));
        } else {
            AssignValue(IntegerDataList, name, QString::number(MissingIntegerValue(name)));
            result = false;
        }
    }
    Registry.CloseKey();
    return result;
}

bool TGasRegistryData::SaveValues()
{
    if (KeyName.isEmpty() || !Registry.OpenKey(RootKey, KeyName, true))
        return false;
    bool result = true;
    for (const QString& line : StringDataList) {
        const QString name = NameOf(line);
        // The write comes first in the expression, so every line is written even after an earlier
        // failure.
        result = Registry.WriteString(name, ValueOf(StringDataList, name)) && result;
    }
    for (const QString& line : IntegerDataList) {
        const QString name = NameOf(line);
        const auto value = ToInteger(ValueOf(IntegerDataList, name));
        // A value that does not parse as an integer counts as a failure and is not written.
        result = value && Registry.WriteInteger(name, *value) && result;
    }
    // CloseKey runs even after failed writes, and a failure to close fails the save.
    return Registry.CloseKey() && result;
}

QString TGasRegistryData::GetStringValue(const QString& name) const
{
    return ValueOf(StringDataList, name);
}

int TGasRegistryData::GetIntegerValue(const QString& name) const
{
    // An absent name or a value that is not an integer reads as 0.
    return ToInteger(ValueOf(IntegerDataList, name)).value_or(0);
}

void TGasRegistryData::SetStringValue(const QString& name, const QString& value)
{
    AssignValue(StringDataList, name, value);
}

void TGasRegistryData::SetIntegerValue(const QString& name, int value)
{
    AssignValue(IntegerDataList, name, QString::number(value));
}

void TGasRegistryData::SetDataList(TListIndex index, QStringList& list)
{
    // The list is walked from the end so that removing a line does not skip the one after it.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (!list[i].contains(u'='))
            list.removeAt(i);
        else
            list[i] = Trimmed(list[i]);
    }
    if (index == StringList) {
        StringDataList = list;
        return;
    }
    IntegerDataList = list;
    for (QString& line : IntegerDataList)
        if (!ToInteger(line.mid(line.indexOf(u'=') + 1)))
            line = NameOf(line) + QStringLiteral("=0");
}

QString TGasRegistryData::MissingStringValue(const QString& name)
{
    QString value = ValueOf(StringDataList, name);
    // The handler may change the value through its reference; with no handler, the value already
    // in the list is kept.
    if (OnMissingStringValue)
        OnMissingStringValue(this, name, value);
    return value;
}

int TGasRegistryData::MissingIntegerValue(const QString& name)
{
    int value = ToInteger(ValueOf(IntegerDataList, name)).value_or(0);
    if (OnMissingIntegerValue)
        OnMissingIntegerValue(this, name, value);
    return value;
}
