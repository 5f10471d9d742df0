// Version texts: the program's own file version and a one-line description of the system it
// runs on, both stored with saved configurations.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

// Room callers give GetExeFileVersion: "major.minor.release.build" and its terminator.
constexpr size_t ExeFileVersionSize = 20;

// The running program's FileVersion text, at most capacity - 1 characters and a terminating
// zero; the buffer stays untouched when the program has no version record or no FileVersion.
void GetExeFileVersion(wchar_t* buffer, size_t capacity);

// The same for any module file.
void GetFileVersionText(const std::string& file, wchar_t* buffer, size_t capacity);

// What the running system reports of itself.
struct TSystemVersion
{
    bool Available = false;
    QString ProductName;   // the distribution, e.g. "Debian GNU/Linux 12 (bookworm)"
    QString KernelName;    // "Linux"
    QString KernelRelease; // "6.1.0-18-amd64"
    unsigned Build = 0;    // the kernel's build number
};

TSystemVersion CurrentSystemVersion();

// "<product> <kernel> <release> (Build <n>)"; "Windows xxxx" when the system reported nothing.
QString SystemVersionText(const TSystemVersion& version);

// The text of the running system; never fails.
QString GetWindowsVersionText();
