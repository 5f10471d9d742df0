// Texts by number in the user's language, from the string tables of the language library. Text k
// of language L is table entry k + L x MaxStrings; texts 0, 1 and 2 of a language are its name,
// its font character set and its code page. Without a library the program's own Italian table
// answers.
#pragma once

#include "Library.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The exports of a language library.
extern "C" {
using MaxLanguagesFn = void (*)(int8_t* count);
using MaxStringsFn = void (*)(int32_t* count);
}
constexpr const char* MaxLanguagesName = "_MaxLanguages";
constexpr const char* MaxStringsName = "_MaxStrings";

class TTranslator : public QObject
{
    Q_OBJECT

public:
    using MissingStringHandler = std::function<void(TTranslator* sender, int stringId, QString& text)>;
    using LoadStringFn = int (*)(ModuleHandle module, int id, char16_t* buffer, int bufferSize);

    explicit TTranslator(QObject* owner = nullptr);
    ~TTranslator() override;

    // Loads the library named by DllName; true when one is loaded.
    bool LoadLanguageLibrary();

    // Text id of the current language, cut to maxLength characters when maxLength is above 0.
    QString GetString(int id, int maxLength = 0);

    // Selects a language and takes its character set and code page; ignored when out of range.
    void SetLanguage(int index);

    QString GetLanguageName(int index);

    // Text id as 8-bit text in the language's code page, at most 255 bytes.
    QByteArray GetAnsiString(int id);

    const QString& GetDllName() const { return DllName; }
    void SetDllName(const QString& name);

    bool GetIsUnicode() const { return IsUnicode; }
    void SetIsUnicode(bool value);

    int GetCharset() const { return Charset; }
    int GetCodePage() const { return CodePage; }
    bool HasLanguageLibrary() const { return LanguageLibrary != nullptr; }

    int Language = 0;
    int8_t MaxLanguages = 1;
    int32_t MaxStrings = 1;
    MissingStringHandler OnMissingString;

private:
    void FreeLanguageLibrary();
    void SetCharset(int value);
    void SetCodePage(int value);
    QString MissingString(int id);
    int TableEntry(int id, int language) const; // -1 outside the table's range
    QString LoadText(int entry, int bufferSize);
    std::optional<int> NumberText(int id);

    static constexpr int BufferSize = 2001;
    static constexpr int TextBufferSize = 2000;
    static constexpr int ShortBufferSize = 255;

    ModuleHandle LanguageLibrary = nullptr;
    LoadStringFn LoadStringProc = nullptr;
    int CodePage = 1252;
    int Charset = 1;
    bool IsUnicode = false;
    char AnsiBuffer[BufferSize] = {};
    char16_t WideBuffer[BufferSize] = {};
    QString DllName;
};
