// Every text a window or the data module asks the translator for exists in both languages: the
// windows are built, translated and shown with every page in each language while the translator
// records each text it does not find, and the texts shown only in answer to something (the
// breakpoint editors' errors) are provoked through the windows' own handlers.
#include "MainWindowFixture.h"

#include "AboutBox.h"
#include "ConfigPage.h"
#include "ConfigTexts.h"
#include "FormCentriCelle.h"
#include "FormCentriCelleK.h"
#include "FormDiagnosi.h"
#include "FormGestioneTracce.h"
#include "FormGraficoDrt.h"
#include "FormService.h"
#include "FormVisualizza.h"
#include "NumericEdit.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QSet>

#include <set>

namespace {

// The main window keeps this text with the connection's texts but shows it nowhere.
constexpr int KeptButNeverShown = 63;

class LanguageTexts : public TMainWindowFixture, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        Start("TestProtoFake.dll");
        StreamDati->SetOfflineIdentity(55);
        ASSERT_TRUE(StreamDati->TransferAll(TStreamDati::tmLoadFile, "", 1, TStreamDati::AllGroups, false));
        StreamDati->ClearModified();
        FormMain->show();
        QApplication::processEvents();
        StreamDati->Translator->OnMissingString = [this](TTranslator*, int id, QString&) { Missing.insert(id); };
        // Chosen as the user chooses it: the main window translates itself and the configuration window.
        FormMain->MenuSelLingua->actions().at(GetParam())->trigger();
        ASSERT_EQ(StreamDati->Translator->Language, GetParam());
    }

    // Rising values from first in steps of step; with out, the first equals the second.
    static void Fill(const std::vector<TNumericEdit*>& entries, double first, double step, bool out)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i]->SetValue(first + step * double(i));
        if (out)
            entries[0]->SetValue(first + step);
    }

    // The error texts a breakpoint editor shows for each of its groups out of order, in order.
    template <typename Dialog>
    QStringList ErrorsOf(const std::vector<std::vector<TNumericEdit*>>& groups,
                         const std::vector<std::pair<double, double>>& ranges, Dialog& dialog)
    {
        QStringList texts;
        for (size_t wrong = 0; wrong < groups.size(); ++wrong) {
            for (size_t g = 0; g < groups.size(); ++g)
                Fill(groups[g], ranges[g].first, ranges[g].second, g == wrong);
            const size_t before = Boxes.Shown().size();
            dialog.ButtonOkClick();
            if (Boxes.Shown().size() > before)
                texts << Boxes.Shown().back().Text;
        }
        return texts;
    }

    std::set<int> Missing;
};

} // namespace

TEST_P(LanguageTexts, EveryWindowFindsItsTexts)
{
    for (const TConfigTexts::TPageText& page : TConfigTexts::Pages()) {
        auto* tab = FormConfig->findChild<TConfigPage*>(QLatin1String(page.Page));
        ASSERT_NE(tab, nullptr) << page.Page;
        FormConfig->ShowPage(tab);
    }
    FormConfig->show();
    QApplication::processEvents();
    FormConfig->hide();

    TFormService service(nullptr);
    TFormDiagnosi diagnosis(nullptr);
    TFormVisualizza liveView(nullptr, TFormVisualizza::LiveView);
    TFormVisualizza selfCalibration(nullptr, TFormVisualizza::SelfCalibrationRun);
    TFormGraficoDrt chart(nullptr, QStringLiteral(VORNC_ACQUISITION_FILE));
    ASSERT_TRUE(chart.Loaded());
    TAboutBox about(nullptr);
    delete chart.CreateTraceDialog();
    for (QWidget* window : std::initializer_list<QWidget*>{&service, &diagnosis, &liveView, &selfCalibration,
                                                           &chart, &about})
        window->show();
    QApplication::processEvents();
    for (QWidget* window : std::initializer_list<QWidget*>{&service, &diagnosis, &liveView, &selfCalibration,
                                                           &chart, &about})
        window->hide();

    TFormCentriCelle emission(FormConfig);
    emission.show();
    const QStringList emissionErrors =
        ErrorsOf({emission.EditRifGiri, emission.NumEditRifMap, emission.NumEditRifTime},
                 {{1000, 500}, {0.2, 0.5}, {1, 2}}, emission);
    TFormCentriCelleK kMap(FormConfig);
    kMap.show();
    const QStringList kMapErrors =
        ErrorsOf({kMap.EditRifGiri, kMap.NumEditRifMap}, {{1000, 500}, {1, 1.5}}, kMap);

    Missing.erase(KeptButNeverShown);
    EXPECT_EQ(Missing, std::set<int>{});
    EXPECT_EQ(StreamDati->Translator->Language, GetParam());
    EXPECT_GE(emissionErrors.size(), 2);
    EXPECT_EQ(kMapErrors.size(), 2);
    for (const QString& text : emissionErrors + kMapErrors)
        EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(QSet<QString>(kMapErrors.begin(), kMapErrors.end()).size(), 2);
    for (QWidget* dialog : std::initializer_list<QWidget*>{&emission, &kMap}) {
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
            EXPECT_FALSE(group->title().isEmpty()) << group->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTexts, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "English" : "Italian"; });

// Each language of the library holds the same text numbers, so that a text written for one
// language is never missing from the other.
TEST(LanguageLibrary, BothLanguagesHoldTheSameTexts)
{
    TTranslator translator;
    translator.SetDllName(QStringLiteral("Languages.dll"));
    ASSERT_TRUE(translator.LoadLanguageLibrary());
    ASSERT_EQ(translator.MaxLanguages, 2);
    std::vector<int> onlyOne;
    for (int id = 0; id < translator.MaxStrings; ++id) {
        translator.SetLanguage(0);
        const bool italian = !translator.GetString(id).isEmpty();
        translator.SetLanguage(1);
        if (italian != !translator.GetString(id).isEmpty())
            onlyOne.push_back(id);
    }
    EXPECT_EQ(onlyOne, std::vector<int>{});
}
