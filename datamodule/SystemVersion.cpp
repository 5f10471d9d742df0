/*
 * Builds two version texts. The first is the FileVersion string of a module, read from its version
 * record under the language and code page that QueryTranslation reports. The second is a one-line
 * description of the running system, taken from Qt's product name and uname(). GetExeFileVersion
 * finds the running program through the /proc/self/exe link. GetWindowsVersionText chains
 * CurrentSystemVersion into SystemVersionText.
 */
#include "SystemVersion.h"

#include "VersionRecord.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <sys/utsname.h>

#include <cstdio>
#include <filesystem>

void GetFileVersionText(const std::string& file, wchar_t* buffer, size_t capacity)
{
    if (!buffer || capacity == 0)
        return;
    const std::optional<TVersionRecord> record = TVersionRecord::ReadFromFile(file);
    uint16_t language = 0;
    uint16_t codePage = 0;
    if (!record || !record->QueryTranslation(language, codePage))
        return;
    char block[9] = {};
    // Each 16-bit value becomes four zero-padded hex digits, so the eight digits and the
    // terminator exactly fill block. For example, language 0x0409 and code page 0x04b0 give
    // "040904b0".
    std::snprintf(block, sizeof(block), "%04x%04x", language, codePage);
    const std::optional<std::string> value =
        record->QueryValue(std::string("\\StringFileInfo\\") + block + "\\FileVersion");
    if (!value || value->empty())
        return;
    const std::wstring text = QString::fromUtf8(value->c_str()).toStdWString();
    // The text is cut to capacity - 1 characters so the terminator always fits. With capacity 20,
    // a longer text keeps its first 19 characters.
    const size_t length = std::min(text.size(), capacity - 1);
    text.copy(buffer, length);
    buffer[length] = 0;
}

void GetExeFileVersion(wchar_t* buffer, size_t capacity)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        GetFileVersionText(program.string(), buffer, capacity);
}

TSystemVersion CurrentSystemVersion()
{
    TSystemVersion version;
    utsname names{};
    // When uname fails, Available stays false and the fields stay empty, which SystemVersionText
    // turns into its fixed fallback.
    if (uname(&names) != 0)
        return version;
    version.Available = true;
    version.ProductName = QSysInfo::prettyProductName();
    version.KernelName = QString::fromLocal8Bit(names.sysname);
    version.KernelRelease = QString::fromLocal8Bit(names.release);
    // The kernel's version text starts with its build number: "#1 SMP ...".
    static const QRegularExpression buildPattern(QStringLiteral("^#(\\d+)"));
    const QRegularExpressionMatch match = buildPattern.match(QString::fromLocal8Bit(names.version));
    // A version text without a leading '#' and digits leaves Build at 0.
    if (match.hasMatch())
        version.Build = match.captured(1).toUInt();
    return version;
}

QString SystemVersionText(const TSystemVersion& version)
{
    if (!version.Available)
        return QStringLiteral("Windows xxxx");
    QString text;
    for (const QString& word : {version.ProductName, version.KernelName, version.KernelRelease})
        if (!word.isEmpty())
            text += word + u' ';
    // Only the low 16 bits of Build are shown, so build 70000 appears as 4464.
    return text + QStringLiteral("(Build %1)").arg(version.Build & 0xFFFF);
}

QString GetWindowsVersionText()
{
    return SystemVersionText(CurrentSystemVersion());
}
