// TFindEcuThread: looks for an ECU in the background with a protocol object of its own, and posts
// "ECU found" to its owner window once an interface with an ECU behind it answers.
#pragma once

#include "ComSerGas.h"
#include "Library.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

class TFindEcuThread final : public QThread
{
public:
    // Between two discovery passes that found nothing the thread waits this long, so that an idle
    // search does not keep a core busy.
    static constexpr int PassPauseMs = 500;

    TFindEcuThread(bool createSuspended, WindowHandle owner);
    ~TFindEcuThread() override;

    TFindEcuThread(const TFindEcuThread&) = delete;
    TFindEcuThread& operator=(const TFindEcuThread&) = delete;

    // Asks the thread to end after its current discovery pass; the pause between passes ends at once.
    void Terminate();
    // Terminate, then wait until the thread has ended.
    void TerminateAndWait();

    WindowHandle OwnerWindow = nullptr;
    ComSerGas* Protocol = nullptr;
    ModuleHandle LibraryHandle = nullptr;
    CreateClassInstanceFn CreateInstance = nullptr;
    DestroyClassInstanceFn DestroyInstance = nullptr;

protected:
    void run() override { Execute(); }

private:
    void Execute();
    bool Terminated();
    void PauseBetweenPasses();

    std::mutex Mutex;
    std::condition_variable Wake;
    bool TerminateRequested = false;
};
