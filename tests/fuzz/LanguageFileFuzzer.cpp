// A language file: an INI text in UTF-8, UTF-16 or the 8-bit code page.
#include "FuzzFile.h"
#include "IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TFuzzFile file(data, size);
    TIniFile ini;
    if (!ini.Load(QString::fromStdString(file.Path())))
        return 0;
    for (const QString& section : {QStringLiteral("MessStrings"), QStringLiteral("Strings"), QString()}) {
        ini.SectionExists(section);
        for (const QString& key : {QStringLiteral("MessErrReadFile"), QStringLiteral("3"), QString()})
            ini.ReadString(section, key, QStringLiteral("default"));
    }
    return 0;
}
