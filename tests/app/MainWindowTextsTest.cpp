/*
 * Checks that the language choice reaches every text the program shows. Choosing an item of the
 * language menu stores the language in the settings, switches the translator and rechecks the
 * menus. It also retranslates both windows, Qt's own texts and the wireless messages sent to the
 * protocol object. Tests that need the protocol calls start with the fake protocol library and
 * read its call log. WirelessMessageTextId, which maps a wireless message entry to a text id, is
 * also tested on its own.
 */
#include "MainWindowFixture.h"

#include "ButtonImage.h"
#include "CaptionPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>

#include <numeric>
#include <set>

class MainWindowTexts : public TMainWindowFixture
{
protected:
    // Triggers the action as a click would, so the menu's handler runs; index 0 is Italian and
    // index 1 is English.
    void ChooseLanguage(int index)
    {
        FormMain->MenuSelLingua->actions().at(index)->trigger();
    }
};

// Holds the expected texts of one language: the load label, the File menu title, the exit item,
// the not-connected caption with its two leading spaces, and Qt's Yes button.
struct TLanguageCase
{
    int Language;
    const char* Carica;
    const char* FileMenu;
    const char* Exit;
    const char* NotConnected;
    const char* Yes;
};

class MainWindowLanguage : public MainWindowTexts, public testing::WithParamInterface<TLanguageCase>
{
};

TEST_P(MainWindowLanguage, ChoosingALanguageStoresItAndChangesEveryVisibleText)
{
    Start("TestProtoFake.dll");
    FormMain->show();
    const TLanguageCase& c = GetParam();
    // Choosing the other language first makes the second choice a real change, and clearing the
    // log leaves only the calls that choice causes.
    ChooseLanguage(1 - c.Language);
    Fake()->ClearCalls();

    ChooseLanguage(c.Language);

    EXPECT_EQ(StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Language")), c.Language);
    EXPECT_EQ(StreamDati->Translator->Language, c.Language);
    EXPECT_TRUE(FormMain->FormPopupMenu->actions().at(c.Language)->isChecked());
    EXPECT_FALSE(FormMain->FormPopupMenu->actions().at(1 - c.Language)->isChecked());
    EXPECT_EQ(FormMain->LabelCarica->text(), QString::fromUtf8(c.Carica));
    EXPECT_EQ(FormMain->MenuFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(FormMain->MenuEsci->text(), QString::fromUtf8(c.Exit));
    EXPECT_EQ(FormMain->PanelEcu->Caption(), QString::fromUtf8(c.NotConnected));
    EXPECT_EQ(FormConfig->PanelEcu->Caption(), QString::fromUtf8(c.NotConnected));
    EXPECT_EQ(FormConfig->PanelConfig->Caption(), FormMain->PanelConfig->Caption());
    EXPECT_EQ(FormConfig->LabelGplCng->text(), Text(249));
    EXPECT_EQ(FormMain->LabelGplCng->text(), Text(249));
    EXPECT_EQ(FormMain->TextConfigFiles, Text(27));
    EXPECT_EQ(FormMain->StoredText(50), Text(50));
    // Qt's own texts and the configuration window follow the language too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(c.Yes));
    EXPECT_EQ(FormConfig->ButtonCambio->Caption(), Text(83));

    // Every visible text of the main window has a text in this language.
    const QList<QLabel*> labels = FormMain->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // Labels that show a picture carry no text, so they are skipped.
        if (!label->pixmap().isNull())
            continue;
        EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
    }
    for (QMenu* menu : {FormMain->MenuFile, FormMain->MenuCpu, FormMain->MenuConfig, FormMain->MenuSelLingua,
                        FormMain->MenuAiuto})
        EXPECT_FALSE(menu->title().isEmpty());

    // The wireless manager's 76 texts reach the protocol object, each from its own text.
    std::vector<int> entries;
    for (const TProtocolCall& call : Fake()->Calls()) {
        // SetMessage calls with entries below 10 are not wireless manager texts, so they are left
        // out.
        if (call.Name != "SetMessage" || call.Args.at(0) < 10)
            continue;
        const int entry = int(call.Args.at(0));
        entries.push_back(entry);
        EXPECT_EQ(QString::fromStdWString(call.Text), Text(TFormMain::WirelessMessageTextId(entry))) << entry;
        EXPECT_FALSE(call.Text.empty()) << entry;
    }
    std::vector<int> expected(76);
    std::iota(expected.begin(), expected.end(), 10);
    // Each entry arrives once, in order, from 10 to 85.
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowLanguage,
                         testing::Values(TLanguageCase{0, "Carica", "&File", "Esci", "  Centralina NON connessa", "&Sì"},
                                         TLanguageCase{1, "Load", "&File", "Exit", "  ECU NOT connected", "&Yes"}),
                         [](const testing::TestParamInfo<TLanguageCase>& info) {
                             return info.param.Language == 0 ? "Italian" : "English";
                         });

TEST_F(MainWindowTexts, WirelessMessageIdsSkipTheUnusedOnesAndSwapEntries53And54)
{
    // Ids start at 486 but skip 496, 506, 516, 529, 542, 549 and 558, so the offset from entry to
    // id grows by one at each gap. Entries 53 and 54 take each other's ids, 533 and 534, and
    // entries 9 and 86 fall outside the table and give -1.
    const std::pair<int, int> cases[] = {{10, 486}, {19, 495}, {20, 497}, {28, 505}, {29, 507}, {37, 515},
                                         {38, 517}, {49, 528}, {50, 530}, {52, 532}, {53, 534}, {54, 533},
                                         {55, 535}, {61, 541}, {62, 543}, {67, 548}, {68, 550}, {75, 557},
                                         {76, 559}, {85, 568}, {9, -1},   {86, -1}};
    for (const auto& [entry, id] : cases)
        EXPECT_EQ(TFormMain::WirelessMessageTextId(entry), id) << entry;
    std::set<int> ids;
    for (int entry = 10; entry <= 85; ++entry)
        ids.insert(TFormMain::WirelessMessageTextId(entry));
    // Getting 76 distinct ids for the 76 entries shows that no two entries share a text.
    EXPECT_EQ(ids.size(), 76u);
    for (int unused : {496, 506, 516, 529, 542, 549, 558})
        EXPECT_EQ(ids.count(unused), 0u) << unused;
}

TEST_F(MainWindowTexts, AStoredLanguageOutOfRangeKeepsTheCurrentOne)
{
    // Only languages 0 and 1 exist, so 7 is out of range.
    WriteSettings("Language=dword:7\n");
    Start();
    FormMain->show();

    EXPECT_EQ(StreamDati->Translator->Language, 1); // the last one the menus selected
    EXPECT_TRUE(FormMain->MenuSelLingua->actions().at(1)->isChecked());
    EXPECT_EQ(FormMain->LabelCarica->text(), QStringLiteral("Load"));
}
