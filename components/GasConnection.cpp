/*
 * Loads the protocol library on demand and keeps it bound while Loaded is true. LoadProtocol
 * resolves the create, destroy and version exports, passes the library only through the version
 * check, and creates the protocol object. Any failure frees what was bound and reports through
 * Fail. UnloadProtocol undoes all of this under a lock, and the destructor calls it.
 */
#include "GasConnection.h"

#include "MessageBox.h"

TGasConnection::TGasConnection(QObject* owner)
    : QObject(owner)
{
}

TGasConnection::~TGasConnection()
{
    UnloadProtocol();
}

void TGasConnection::SetDllName(const QString& name)
{
    // Renaming while loaded would leave DllName naming a library other than the one that is bound.
    if (!Loaded)
        DllName = name;
}

bool TGasConnection::VersionAccepted(const QString& dllName, const int version[4])
{
    // A major number of 4 passes for every name except SerGasDL.dll, which needs 5.
    const uint32_t threshold = dllName == QStringLiteral("SerGasDL.dll") ? 5 : 1;
    return static_cast<uint32_t>(version[0]) >= threshold;
}

bool TGasConnection::LoadProtocol()
{
    if (Loaded)
        return true;
    if (DllName.isEmpty())
        return false;
    LibraryHandle = LoadLibrary(DllName.toStdString());
    if (!LibraryHandle)
        return Fail();
    CreateClassInstance =
        reinterpret_cast<CreateClassInstanceFn>(GetProcAddress(LibraryHandle, CreateClassInstanceName));
    DestroyClassInstance =
        reinterpret_cast<DestroyClassInstanceFn>(GetProcAddress(LibraryHandle, DestroyClassInstanceName));
    GetDLLVersion = reinterpret_cast<GetDLLVersionFn>(GetProcAddress(LibraryHandle, GetDLLVersionName));
    // The check fails without a version export, so all three exports must be present.
    if (CreateClassInstance && DestroyClassInstance && CheckLibraryVersion()) {
        Protocol = CreateClassInstance();
        // The program relies on an object whenever loading succeeded.
        if (Protocol) {
            Loaded = true;
            return true;
        }
    }
    // A library that was bound but then rejected is freed, so a later call starts again from
    // nothing.
    FreeBoundLibrary();
    return Fail();
}

bool TGasConnection::CheckLibraryVersion()
{
    int version[4] = {};
    return GetDLLVersion && GetDLLVersion(version) && VersionAccepted(DllName, version);
}

bool TGasConnection::Fail()
{
    Protocol = nullptr;
    ShowMessageBox(nullptr, QStringLiteral("SER dll not found or out of date!"), QStringLiteral("Connection"),
                   MB_OK | MB_ICONSTOP);
    return false;
}

void TGasConnection::FreeBoundLibrary()
{
    FreeLibrary(LibraryHandle);
    LibraryHandle = nullptr;
    CreateClassInstance = nullptr;
    DestroyClassInstance = nullptr;
    GetDLLVersion = nullptr;
}

void TGasConnection::UnloadProtocol()
{
    if (!Loaded)
        return;
    std::lock_guard lock(UnloadLock);
    // A live session is ended; otherwise the port is only closed.
    if (Protocol->IsConnected())
        Protocol->Disconnect();
    else
        Protocol->ClosePort();
    DestroyClassInstance(Protocol);
    Protocol = nullptr;
    FreeBoundLibrary();
    Loaded = false;
}
