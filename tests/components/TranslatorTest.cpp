/*
 * Tests TTranslator, which loads the language library set by SetDllName and answers texts by id
 * for the current language. Without a library it falls back to the program's own Italian table. A
 * text is read from entry id + Language × MaxStrings. Text 0 of each language is its name, text 1
 * its character set and text 2 its code page. Loaded creates a translator and expects its library
 * to load.
 */
#include "Translator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<TTranslator> Loaded(const char* dllName)
{
    auto translator = std::make_unique<TTranslator>();
    translator->SetDllName(dllName);
    EXPECT_TRUE(translator->LoadLanguageLibrary());
    return translator;
}

} // namespace

TEST(Translator, WithoutALibraryTheProgramsOwnItalianTextsAnswer)
{
    TTranslator translator;
    translator.SetDllName("NoSuchLanguages.dll");
    EXPECT_FALSE(translator.LoadLanguageLibrary());
    // With no library there is a single language and a single text per language in the numbering.
    EXPECT_EQ(translator.MaxLanguages, 1);
    EXPECT_EQ(translator.MaxStrings, 1);
    EXPECT_EQ(translator.GetString(0, 0), "Italiano");
    EXPECT_EQ(translator.GetLanguageName(0), "Italiano");
    EXPECT_EQ(translator.GetString(62, 0), "Riprovare?");

    translator.SetLanguage(0);
    // The built-in language reports character set 1 and code page 1252.
    EXPECT_EQ(translator.GetCharset(), 1);
    EXPECT_EQ(translator.GetCodePage(), 1252);
}

struct TNumberingCase
{
    int Language;
    int Id;
    const char* Text;
};

class TranslatorNumbering : public testing::TestWithParam<TNumberingCase>
{
};

// For example, language 2 and id 25 with MaxStrings 1000 read entry 25 + 2 × 1000 = 2025.
TEST_P(TranslatorNumbering, ReadsEntryIdPlusLanguageTimesMaxStrings)
{
    auto translator = Loaded("TestLanguagesThree.dll");
    ASSERT_EQ(translator->MaxStrings, 1000);
    translator->SetLanguage(GetParam().Language);
    EXPECT_EQ(translator->GetString(GetParam().Id, 0), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Entries, TranslatorNumbering,
                         testing::Values(TNumberingCase{2, 25, "E2025"}, TNumberingCase{0, 25, "E25"},
                                         TNumberingCase{1, 3, "\u041f\u0440\u0438\u0432\u0435\u0442"},
                                         TNumberingCase{2, 0, "Lingua due"}));

TEST(Translator, LanguageNamesAreTextZeroOfEachLanguage)
{
    auto translator = Loaded("TestLanguagesThree.dll");
    EXPECT_EQ(translator->MaxLanguages, 3);
    EXPECT_EQ(translator->GetLanguageName(0), "Lingua zero");
    EXPECT_EQ(translator->GetLanguageName(2), "Lingua due");

    std::vector<int> missing;
    translator->OnMissingString = [&](TTranslator*, int id, QString& text) {
        missing.push_back(id);
        text = "?";
    };
    // Indexes outside 0..MaxLanguages-1, here -1 and 3, give the handler's text. The handler
    // receives id 0, the number within the language.
    EXPECT_EQ(translator->GetLanguageName(-1), "?");
    EXPECT_EQ(translator->GetLanguageName(3), "?");
    EXPECT_EQ(missing, std::vector<int>({0, 0}));
}

TEST(Translator, ALibraryWithoutAStringCountHasOneNumberPerLanguage)
{
    auto translator = Loaded("TestLanguagesNoStringCount.dll");
    // Without a string count, MaxStrings is 1, so language 1 and id 2 read entry 2 + 1 × 1 = 3.
    EXPECT_EQ(translator->MaxStrings, 1);
    translator->SetLanguage(1);
    EXPECT_EQ(translator->GetString(2, 0), "0123456789"); // entry 3
}

struct TCountCase
{
    const char* DllName;
    int MaxLanguages;
};

class TranslatorLanguageCount : public testing::TestWithParam<TCountCase>
{
};

TEST_P(TranslatorLanguageCount, StaysBetweenOneAnd127)
{
    auto translator = Loaded(GetParam().DllName);
    // The "None" library gives 1 language and the "TooMany" one gives 127, so the count always
    // leaves at least language 0 usable.
    EXPECT_EQ(translator->MaxLanguages, GetParam().MaxLanguages);
    translator->SetLanguage(translator->MaxLanguages - 1);
    EXPECT_EQ(translator->Language, translator->MaxLanguages - 1);
    EXPECT_EQ(translator->GetLanguageName(0), "Lingua zero");
}

INSTANTIATE_TEST_SUITE_P(Libraries, TranslatorLanguageCount,
                         testing::Values(TCountCase{"TestLanguagesThree.dll", 3}, TCountCase{"TestLanguagesNone.dll", 1},
                                         TCountCase{"TestLanguagesTooMany.dll", 127}));

TEST(Translator, ReplacingTheLibraryKeepsTheLanguageInRange)
{
    auto translator = Loaded("TestLanguagesFive.dll");
    translator->SetLanguage(4);
    ASSERT_EQ(translator->Language, 4);
    // Switching libraries reloads the count and pulls language 4 down to 2, the last of 3.
    translator->SetDllName("TestLanguagesThree.dll");
    EXPECT_EQ(translator->MaxLanguages, 3);
    EXPECT_EQ(translator->Language, 2);

    // An index beyond the last language leaves Language at 2.
    translator->SetLanguage(3);
    EXPECT_EQ(translator->Language, 2);
}

TEST(Translator, TakesOnlyKnownCharacterSetsAndValidCodePages)
{
    auto translator = Loaded("TestLanguagesThree.dll");
    translator->SetLanguage(1); // 204, 1251
    EXPECT_EQ(translator->GetCharset(), 204);
    EXPECT_EQ(translator->GetCodePage(), 1251);
    // Language 2 reports character set 205 and a code page that is not a number; neither is taken,
    // so language 1's values stay.
    translator->SetLanguage(2); // 205, not a number
    EXPECT_EQ(translator->GetCharset(), 204);
    EXPECT_EQ(translator->GetCodePage(), 1251);
    translator->SetLanguage(0); // 1, 1252
    EXPECT_EQ(translator->GetCharset(), 1);
    EXPECT_EQ(translator->GetCodePage(), 1252);
}

struct TLengthCase
{
    bool Unicode;
    int Id;
    int MaxLength;
    int Length;
};

class TranslatorTruncation : public testing::TestWithParam<TLengthCase>
{
};

TEST_P(TranslatorTruncation, CutsTextsToTheBufferOrTheAskedLength)
{
    auto translator = Loaded("TestLanguagesThree.dll");
    translator->SetIsUnicode(GetParam().Unicode);
    EXPECT_EQ(translator->GetString(GetParam().Id, GetParam().MaxLength).size(), GetParam().Length);
}

// A positive MaxLength cuts the text, while 0 or a negative value asks for no cut. Text 900 holds
// 3000 characters yet returns 1999 in both modes, so the buffer cuts it.
INSTANTIATE_TEST_SUITE_P(Lengths, TranslatorTruncation,
                         testing::Values(TLengthCase{true, 3, 5, 5}, TLengthCase{true, 3, 0, 10},
                                         TLengthCase{true, 3, -1, 10}, TLengthCase{true, 900, 0, 1999},
                                         TLengthCase{false, 900, 0, 1999}, TLengthCase{false, 3, 5, 5}));

TEST(Translator, GetStringCutsAtTheFirstCharactersOfTheText)
{
    auto translator = Loaded("TestLanguagesThree.dll");
    EXPECT_EQ(translator->GetString(3, 5), "01234");
}

TEST(Translator, AnsiTextsAreConvertedToTheLanguagesCodePageAndCut)
{
    auto translator = Loaded("TestLanguagesFive.dll");
    // In code page 1252, text 900 (3000 'x') and text 901 (300 'é') are both cut to 254 single
    // bytes.
    EXPECT_EQ(translator->GetAnsiString(3), QByteArray("0123456789"));
    EXPECT_EQ(translator->GetAnsiString(900), QByteArray(254, 'x'));
    EXPECT_EQ(translator->GetAnsiString(901), QByteArray(254, '\xE9'));

    translator->SetLanguage(1); // code page 1251
    // Language 1 reads its own text 3 (entry 1003) and converts it to code page 1251 bytes.
    EXPECT_EQ(translator->GetAnsiString(3), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));

    translator->SetLanguage(3); // code page 65001: 254 two-byte characters are cut at 255 bytes
    ASSERT_EQ(translator->GetCodePage(), 65001);
    EXPECT_EQ(translator->GetAnsiString(901).size(), 255);

    translator->SetIsUnicode(false); // the 8-bit loader reads in the system code page
    EXPECT_EQ(translator->GetAnsiString(901), QByteArray(254, '\xE9'));
}

TEST(Translator, AMissingTextIsTheHandlersTextForItsNumberWithinTheLanguage)
{
    auto translator = Loaded("TestLanguagesThree.dll");
    translator->SetLanguage(1);
    // Entry 4500 + 1 × 1000 = 5500 has no text, and with no handler the result is empty.
    EXPECT_EQ(translator->GetString(4500, 0), ""); // entry 5500 does not exist

    std::vector<int> ids;
    translator->OnMissingString = [&](TTranslator*, int id, QString& text) {
        ids.push_back(id);
        text = QStringLiteral("manca \u00e8");
    };
    // Both the Unicode and the ANSI call reach the handler with id 4500, the number within the
    // language. The Unicode result is then cut to 3 characters.
    EXPECT_EQ(translator->GetString(4500, 3), "man");
    EXPECT_EQ(translator->GetAnsiString(4500), QByteArray("manca \xE8"));
    EXPECT_EQ(ids, std::vector<int>({4500, 4500}));
}

TEST(Translator, TheDeliveredLibraryHoldsItalianAndEnglish)
{
    auto translator = Loaded("Languages.dll");
    ASSERT_EQ(translator->MaxLanguages, 2);
    EXPECT_EQ(translator->GetLanguageName(0), "Italiano");
    EXPECT_EQ(translator->GetLanguageName(1), "English");
    translator->SetLanguage(1);
    EXPECT_EQ(translator->GetString(62, 0), "Try again?");
    EXPECT_EQ(translator->GetCodePage(), 1252);
}

TEST(Translator, EveryTextExistsInBothLanguagesAndTheProgramsTableIsTheItalianOne)
{
    TTranslator own;
    auto library = Loaded("Languages.dll");
    // For each id, the program's table must match library language 0, and English must have a text
    // exactly where Italian has one.
    for (int id = 0; id < library->MaxStrings; ++id) {
        library->SetLanguage(0);
        const QString italian = library->GetString(id, 0);
        EXPECT_EQ(own.GetString(id, 0), italian) << "text " << id;
        library->SetLanguage(1);
        EXPECT_EQ(library->GetString(id, 0).isEmpty(), italian.isEmpty()) << "text " << id;
    }
}
