// The registry stand-in. A key below HKEY_CURRENT_USER, "\Software\Maker\Program", is the file
// Maker/Program.ini under $XDG_CONFIG_HOME (default ~/.config). Each line holds one value with
// its type: "name=sz:text" for a text, "name=dword:123" for a 32-bit integer. Value names compare
// without regard to letter case, as the registry's do.
#pragma once

#include "PlatformExport.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

using RegistryRoot = uint32_t;
constexpr RegistryRoot HKEY_CURRENT_USER = 0x80000001;

enum class TRegistryType { None, String, Integer, Unknown };

class PLATFORM_API TRegistryStore
{
public:
    TRegistryStore() = default;
    ~TRegistryStore();

    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    // The file that stands for a key below HKEY_CURRENT_USER; empty for a key with no name or
    // with a "." or ".." part, which would lead out of the settings folder.
    static QString FileForKey(const QString& keyName);

    // Opens a key of HKEY_CURRENT_USER, creating it when absent and create is true. Closes the key
    // that was open.
    bool OpenKey(RegistryRoot root, const QString& keyName, bool create);

    // Writes the changes to the key's file and closes it; false when they could not be written.
    bool CloseKey();

    bool IsOpen() const { return Open; }

    // The type of a value of the open key: None when there is no such value, Unknown for a line
    // that holds no readable value.
    TRegistryType ValueType(const QString& name) const;
    bool ValueExists(const QString& name) const { return ValueType(name) != TRegistryType::None; }

    // A value of its own type; nothing when absent or stored with another type.
    std::optional<QString> ReadString(const QString& name) const;
    std::optional<int32_t> ReadInteger(const QString& name) const;

    // Sets a value in the open key; false when no key is open.
    bool WriteString(const QString& name, const QString& value);
    bool WriteInteger(const QString& name, int32_t value);

private:
    struct TValue
    {
        QString Name;
        TRegistryType Type = TRegistryType::Unknown;
        QString Data; // the text, the decimal integer, or the whole unreadable line
    };

    const TValue* Find(const QString& name) const;
    void Write(const QString& name, TRegistryType type, const QString& data);
    bool ReadFile();
    bool WriteFile() const;

    bool Open = false;
    bool Dirty = false;
    QString KeyName;
    QString FileName;
    std::vector<TValue> Values;
};
