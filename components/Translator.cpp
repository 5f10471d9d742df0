/*
 * Answers numbered texts from the language library: TableEntry turns id and language into a table
 * entry, LoadText reads it through the wide loader or the 8-bit one, and an empty result goes to
 * OnMissingString. Texts come from a library only after LoadLanguageLibrary succeeds; SetLanguage
 * then selects a language and takes its texts 1 and 2 as character set and code page.
 */
#include "Translator.h"

#include "CodePage.h"
#include "ModuleResources.h"

#include <algorithm>
#include <array>
#include <limits>

// The program's own Italian texts, built from the same source as the language library.
extern "C" const unsigned char* ProgramTextLookup(int type, int id, int* size);

namespace {

constexpr std::array<int, 19> FontCharsets = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                              162, 163, 177, 178, 186, 204, 222, 238, 255};

} // namespace

TTranslator::TTranslator(QObject* owner)
    : QObject(owner)
{
    RegisterProgramResources(ProgramTextLookup);
    // IsUnicode starts false, so this call also installs LoadStringW as the wide loader.
    SetIsUnicode(true);
}

TTranslator::~TTranslator()
{
    FreeLanguageLibrary();
}

void TTranslator::FreeLanguageLibrary()
{
    FreeLibrary(LanguageLibrary);
    LanguageLibrary = nullptr;
    // With counts of 1 only language 0 is in range and an entry equals its id.
    MaxLanguages = 1;
    MaxStrings = 1;
}

bool TTranslator::LoadLanguageLibrary()
{
    FreeLanguageLibrary();
    LanguageLibrary = LoadLibrary(DllName.toStdString());
    if (LanguageLibrary) {
        if (auto maxLanguages = reinterpret_cast<MaxLanguagesFn>(GetProcAddress(LanguageLibrary, MaxLanguagesName))) {
            // Starts from the current count of 1, so an export that writes nothing leaves it at 1.
            int8_t count = MaxLanguages;
            maxLanguages(&count);
            // The count comes from outside: 0 or a byte above 127 would make indexes negative.
            MaxLanguages = static_cast<int8_t>(std::clamp<int>(static_cast<uint8_t>(count), 1, 127));
        }
        if (auto maxStrings = reinterpret_cast<MaxStringsFn>(GetProcAddress(LanguageLibrary, MaxStringsName)))
            maxStrings(&MaxStrings);
    }
    // A language beyond the new count falls back to the last one, e.g. 5 with 3 languages becomes
    // 2.
    if (Language >= MaxLanguages)
        Language = MaxLanguages - 1;
    return LanguageLibrary != nullptr;
}

int TTranslator::TableEntry(int id, int language) const
{
    // E.g. id 7, language 2, MaxStrings 500 gives 1007; 64-bit arithmetic turns a sum outside int
    // into -1 instead of wrapping.
    const int64_t entry = int64_t(id) + int64_t(language) * MaxStrings;
    return entry < 0 || entry > std::numeric_limits<int>::max() ? -1 : static_cast<int>(entry);
}

QString TTranslator::LoadText(int entry, int bufferSize)
{
    if (entry < 0)
        return {};
    if (IsUnicode && LoadStringProc) {
        const int length = LoadStringProc(LanguageLibrary, entry, WideBuffer, bufferSize);
        return QString::fromUtf16(WideBuffer, length);
    }
    const int length = LoadStringA(LanguageLibrary, entry, AnsiBuffer, bufferSize);
    return FromWindows1252(QByteArrayView(AnsiBuffer, length));
}

QString TTranslator::GetString(int id, int maxLength)
{
    QString text = LoadText(TableEntry(id, Language), TextBufferSize);
    // An empty text, also the one an out-of-range entry yields, is asked of OnMissingString;
    // without a handler it stays empty.
    if (text.isEmpty())
        text = MissingString(id);
    if (maxLength > 0)
        text.truncate(maxLength);
    return text;
}

QString TTranslator::MissingString(int id)
{
    QString text;
    if (OnMissingString)
        OnMissingString(this, id, text);
    return text;
}

std::optional<int> TTranslator::NumberText(int id)
{
    bool ok = false;
    // A text that is not a decimal whole number gives nullopt, so SetLanguage keeps the previous
    // setting.
    const int value = GetString(id).toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void TTranslator::SetLanguage(int index)
{
    if (index < 0 || index >= MaxLanguages)
        return;
    Language = index;
    if (const auto charset = NumberText(1))
        SetCharset(*charset);
    if (const auto codePage = NumberText(2))
        SetCodePage(*codePage);
}

void TTranslator::SetCharset(int value)
{
    // Values not in FontCharsets are ignored.
    if (std::find(FontCharsets.begin(), FontCharsets.end(), value) != FontCharsets.end())
        Charset = value;
}

void TTranslator::SetCodePage(int value)
{
    if (IsValidCodePage(value))
        CodePage = value;
}

QString TTranslator::GetLanguageName(int index)
{
    if (index < 0 || index >= MaxLanguages)
        return MissingString(0);
    const QString name = LoadText(TableEntry(0, index), ShortBufferSize);
    return name.isEmpty() ? MissingString(0) : name;
}

QByteArray TTranslator::GetAnsiString(int id)
{
    const int entry = TableEntry(id, Language);
    if (IsUnicode && LoadStringProc) {
        const int length = entry < 0 ? 0 : LoadStringProc(LanguageLibrary, entry, WideBuffer, ShortBufferSize);
        if (length > 0)
            return ToCodePage(QStringView(WideBuffer, length), CodePage).left(ShortBufferSize);
    } else {
        const int length = entry < 0 ? 0 : LoadStringA(LanguageLibrary, entry, AnsiBuffer, ShortBufferSize);
        if (length > 0)
            return QByteArray(AnsiBuffer, length);
    }
    // A missing text comes from the handler and is encoded as Windows-1252, not in the language's
    // code page.
    return ToWindows1252(MissingString(id));
}

void TTranslator::SetDllName(const QString& name)
{
    // A new name reloads at once only when a library is already loaded.
    if (name == DllName)
        return;
    DllName = name;
    if (LanguageLibrary)
        LoadLanguageLibrary();
}

void TTranslator::SetIsUnicode(bool value)
{
    if (value == IsUnicode)
        return;
    IsUnicode = value;
    if (value)
        LoadStringProc = &LoadStringW;
}
