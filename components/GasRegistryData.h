// The user settings: a list of text settings and a list of integer settings, each line a name,
// "=" and a value, loaded from and saved to one registry key. The lines present before loading
// name the settings and carry their defaults.
#pragma once

#include "RegistryStore.h"

#include <QObject>
#include <QStringList>

#include <functional>

class TGasRegistryData : public QObject
{
    Q_OBJECT

public:
    using MissingIntegerHandler = std::function<void(TGasRegistryData* sender, const QString& name, int& value)>;
    using MissingStringHandler = std::function<void(TGasRegistryData* sender, const QString& name, QString& value)>;

    enum TListIndex { StringList = 1, IntegerList = 2 };

    explicit TGasRegistryData(QObject* owner = nullptr);
    ~TGasRegistryData() override; // saves

    // True only when every listed setting was found with its type; a missing or mistyped value
    // keeps its default (or the handler's replacement).
    bool LoadValues();
    // True when every line was written; a line that fails does not stop the others.
    bool SaveValues();

    QString GetStringValue(const QString& name) const;
    int GetIntegerValue(const QString& name) const; // 0 when absent or not a number
    void SetStringValue(const QString& name, const QString& value);
    void SetIntegerValue(const QString& name, int value);

    // Assigns a whole list: lines without "=" are dropped (from the given list too), the others
    // trimmed; integer lines whose value is not a number get "0".
    void SetDataList(TListIndex index, QStringList& list);

    RegistryRoot RootKey = HKEY_CURRENT_USER;
    QString KeyName;
    QStringList StringDataList;
    QStringList IntegerDataList;
    MissingIntegerHandler OnMissingIntegerValue;
    MissingStringHandler OnMissingStringValue;
    int Tag = 0;

private:
    QString MissingStringValue(const QString& name);
    int MissingIntegerValue(const QString& name);

    TRegistryStore Registry;
};
