/*
 * Searches for an ECU on a worker thread, using a protocol library that the thread loads for
 * itself and a protocol instance made through that library's exported create and destroy
 * functions. Each pass calls FindInterface. On the first success the thread closes the port, posts
 * WM_ECU_STATUS with esEcuFound to the owner window and ends. After a pass that finds nothing it
 * pauses on a condition variable, and Terminate can cut that pause short through the mutex-guarded
 * flag. The destructor terminates and waits before it destroys the instance and frees the library,
 * because run may still be using both.
 */
#include "FindEcuThread.h"

#include "WindowMessage.h"

#include <chrono>

namespace {
// The search always uses the protocol library installed under this name, whatever library the
// data module is configured with.
constexpr const char* SearchLibraryName = "ProtoTek.dll";
constexpr int SearchBaudIndex = 5;
constexpr int SearchReplyTimeoutMs = 200;
} // namespace

TFindEcuThread::TFindEcuThread(bool createSuspended, WindowHandle owner)
    : OwnerWindow(owner)
{
    // If the library or either export is missing, Protocol stays null; the thread can still be
    // started, and Execute then returns at once.
    LibraryHandle = LoadLibrary(SearchLibraryName);
    if (LibraryHandle) {
        CreateInstance = reinterpret_cast<CreateClassInstanceFn>(GetProcAddress(LibraryHandle, CreateClassInstanceName));
        DestroyInstance =
            reinterpret_cast<DestroyClassInstanceFn>(GetProcAddress(LibraryHandle, DestroyClassInstanceName));
    }
    if (CreateInstance && DestroyInstance) {
        Protocol = CreateInstance();
        if (Protocol) {
            Protocol->SetBaudIndex(SearchBaudIndex);
            Protocol->SetReplyTimeout(SearchReplyTimeoutMs);
            Protocol->EnableFrameMode();
        }
    }
    // With createSuspended set, the caller must call start() itself.
    if (!createSuspended)
        start();
}

TFindEcuThread::~TFindEcuThread()
{
    // The thread must be stopped before the protocol instance and library are released, or a
    // running pass would use freed objects.
    TerminateAndWait();
    if (Protocol && DestroyInstance)
        DestroyInstance(Protocol);
    if (LibraryHandle)
        FreeLibrary(LibraryHandle);
}

void TFindEcuThread::Terminate()
{
    {
        std::lock_guard lock(Mutex);
        TerminateRequested = true;
    }
    Wake.notify_all();
}

void TFindEcuThread::TerminateAndWait()
{
    Terminate();
    wait();
}

bool TFindEcuThread::Terminated()
{
    std::lock_guard lock(Mutex);
    return TerminateRequested;
}

void TFindEcuThread::Execute()
{
    if (!Protocol)
        return;
    // The flag is checked only between passes, so a FindInterface call already in progress runs to
    // its end before Terminate takes effect.
    while (!Terminated()) {
        EcuIdentity identity = {};
        if (Protocol->FindInterface(identity)) {
            Protocol->ClosePort();
            PostWindowMessage(OwnerWindow, WM_ECU_STATUS, 0, esEcuFound);
            // One success ends the thread; the owner receives at most one found message per
            // thread.
            return;
        }
        PauseBetweenPasses();
    }
}

void TFindEcuThread::PauseBetweenPasses()
{
    std::unique_lock lock(Mutex);
    // The predicate is checked under the lock before waiting, so a Terminate that arrived before
    // the wait began, or a spurious wakeup, does not cost a full pause.
    Wake.wait_for(lock, std::chrono::milliseconds(PassPauseMs), [this] { return TerminateRequested; });
}
