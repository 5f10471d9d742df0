// An INI text file read as the system's profile functions read it: "[section]" and "key=value"
// lines, names compared without regard to letter case, the first occurrence of a key winning.
// A file with a UTF-8 or UTF-16 byte-order mark is read in that encoding, any other in the
// 8-bit system code page.
#pragma once

#include <QString>

#include <map>

class TIniFile
{
public:
    // Reads the file; false (and no values) when it cannot be read.
    bool Load(const QString& fileName);

    const QString& FileName() const { return Name; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool SectionExists(const QString& section) const;

private:
    QString Name;
    std::map<QString, std::map<QString, QString>> Sections; // lower-case names
};
