// 8-bit texts: Windows-1252 is the system code page for files and the ECU; other Windows code
// pages (those of the language texts) convert through Qt's converters.
#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>

constexpr int SystemCodePage = 1252;

// Windows-1252 both ways. Every byte maps to one character (the five bytes the code page leaves
// undefined map to the control characters of the same value), so bytes survive a round trip;
// a character outside the code page becomes '?'.
PLATFORM_API QString FromWindows1252(QByteArrayView bytes);
PLATFORM_API QByteArray ToWindows1252(QStringView text);
PLATFORM_API char ToWindows1252(char16_t character); // '?' when outside the code page

// The Windows code pages of the language texts: 874, 932, 936, 949, 950, 1250 to 1258 and 65001
// (UTF-8), where this system can convert them.
PLATFORM_API bool IsValidCodePage(int codePage);

// Conversion with a code page that IsValidCodePage accepts; an invalid one converts as 1252.
PLATFORM_API QString FromCodePage(QByteArrayView bytes, int codePage);
PLATFORM_API QByteArray ToCodePage(QStringView text, int codePage);
