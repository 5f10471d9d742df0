// The connector to a protocol library: loads it by name from the program's folder, binds its three
// exports, checks its version, and owns the one protocol object it creates.
#pragma once

#include "ComSerGas.h"
#include "Library.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <mutex>

class TGasConnection : public QObject
{
    Q_OBJECT

public:
    explicit TGasConnection(QObject* owner = nullptr);
    ~TGasConnection() override;

    // Loads, binds, checks and creates; true at once when already loaded. A failure shows the
    // connector's message and leaves nothing loaded.
    bool LoadProtocol();

    // Ends the session (or closes the port), destroys the object and frees the library.
    void UnloadProtocol();

    const QString& GetDllName() const { return DllName; }
    void SetDllName(const QString& name); // ignored while loaded

    bool IsLoaded() const { return Loaded; }

    // The version gate: the library's major number, read as unsigned, must reach 5 for the name
    // "SerGasDL.dll" exactly and 1 for every other name.
    static bool VersionAccepted(const QString& dllName, const int version[4]);

    ComSerGas* Protocol = nullptr;
    bool AutoLoadLibrary = true; // stored only: loading happens in LoadProtocol

private:
    bool CheckLibraryVersion();
    bool Fail();
    void FreeBoundLibrary();

    QString DllName = QStringLiteral("ProtoGas.dll");
    bool Loaded = false;
    CreateClassInstanceFn CreateClassInstance = nullptr;
    DestroyClassInstanceFn DestroyClassInstance = nullptr;
    GetDLLVersionFn GetDLLVersion = nullptr;
    ModuleHandle LibraryHandle = nullptr;
    std::mutex UnloadLock;
};
