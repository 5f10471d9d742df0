// The configuration window's frame: the page buttons, zoom, and the menu commands with what they
// recompute and keep.
#include "FormConfigFixture.h"

#include "ButtonImage.h"
#include "TabCorrezioni.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QStackedWidget>

class ConfigFrame : public TFormConfigFixture
{
};

TEST_F(ConfigFrame, EveryPageButtonBringsItsPageToFront)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    TButtonImage* const buttons[] = {FormConfig->ButtonCambio,  FormConfig->ButtonLambda,   FormConfig->ButtonSensori,
                                     FormConfig->ButtonMappa,   FormConfig->ButtonBenzina,  FormConfig->ButtonModifica,
                                     FormConfig->ButtonCorrezioni};
    // The selected button's caption is navy (on its light face); the others' white.
    const auto expectMarked = [&](int tag) {
        for (int other = 0; other < 7; ++other) {
            EXPECT_EQ(buttons[other]->Selected(), other == tag) << tag << " " << other;
            EXPECT_EQ(buttons[other]->palette().color(QPalette::ButtonText),
                      other == tag ? QColor(0, 0, 128) : QColor(Qt::white))
                << tag << " " << other;
        }
    };
    expectMarked(0); // as the window comes up
    // Buttons are clicked from tag 6 down to 0, so every click moves the mark away from another
    // button, and a mark left behind would fail the check.
    for (int tag = 6; tag >= 0; --tag) {
        buttons[tag]->click();
        EXPECT_EQ(FormConfig->PageControl->currentWidget(), FormConfig->PageOfTag(tag)) << tag;
        expectMarked(tag);
    }
    EXPECT_EQ(FormConfig->PageOfTag(6), FormConfig->TabCorrezioni);
}

TEST_F(ConfigFrame, ZoomScalesTheWindowByItsPercentage)
{
    // The data module reads the zoom setting only when it starts, so it is deleted here and
    // rebuilt after the settings file is written; the fixture's TearDown deletes the new one.
    delete StreamDati; // the settings are read when the data module starts
    const QString file = Settings.Path(QStringLiteral("Vorn/VornC Demo.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A zoom of 125 percent, for the new data module to pick up when it starts.
    out.write("Zoom=dword:125\n");
    out.close();
    StreamDati = new TStreamDati();
    // The window is only constructed, not opened, so the sizes checked below come from
    // construction alone.
    FormConfig = new TFormConfig();
    EXPECT_EQ(FormConfig->size(), QSize(1280, 931));
    EXPECT_EQ(FormConfig->ButtonCambio->size(), QSize(165, 42));
}

namespace {

struct TMenuCase
{
    const char* Name;
    // A member-function pointer to the window's handler, called on the fixture's window.
    void (TFormConfig::*Command)();
    // Whether the single undo snapshot pushed before the command survives it; of the three cases,
    // only Save keeps it.
    bool KeepsUndo;
};

const TMenuCase MenuCases[] = {
    {"Load", &TFormConfig::MenuCaricaClick, false},
    {"Save", &TFormConfig::MenuSalvaClick, true},
    {"Reset", &TFormConfig::ButtonResetClick, false},
};

class ConfigMenu : public TFormConfigFixture, public testing::WithParamInterface<TMenuCase>
{
};

} // namespace

// Each command runs the main window's action with the window's timer stopped, then takes the
// axes that action may have changed: the K map's, the emission map's and the split-fuel table's.
TEST_P(ConfigMenu, RunsTheMainActionAndTakesTheNewAxes)
{
    const TMenuCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    // The timer is started first so the test can see the command stop it while the main action
    // runs and restart it afterwards.
    FormConfig->TimerDati->start();
    // One snapshot of 144 ones; whether it is still there afterwards shows whether the command
    // discarded the undo history.
    FormConfig->UndoSnapshots.push_back(std::vector<int32_t>(144, 1));
    QAction open, save, reset;
    bool timerStopped = false;
    // The three actions share one handler, so whichever command runs changes the three axes and
    // records whether the timer was stopped at that moment.
    for (QAction* action : {&open, &save, &reset})
        QObject::connect(action, &QAction::triggered, [&] {
            timerStopped = !FormConfig->TimerDati->isActive();
            StreamDati->SetKMapRpmAxis(0, 700);
            StreamDati->SetEmissionRpmAxis(0, 900);
            StreamDati->SetSplitFuelAxis(0, 2.0);
        });
    int runs = 0;
    // This counter is connected only to the action the command should trigger, so runs equal to 1
    // shows that this action fired exactly once.
    QObject::connect(c.Command == &TFormConfig::MenuCaricaClick ? &open
                     : c.Command == &TFormConfig::MenuSalvaClick ? &save
                                                                 : &reset,
                     &QAction::triggered, [&runs] { ++runs; });
    FormConfig->LinkMainWindow(nullptr, &open, &save, &reset);

    (FormConfig->*c.Command)();

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(timerStopped);
    EXPECT_TRUE(FormConfig->TimerDati->isActive());
    EXPECT_EQ(FormConfig->KMapRpmAxis.BreakpointList().front(), 700);
    EXPECT_EQ(FormConfig->EmissionRpmAxis.BreakpointList().front(), 900);
    // The first split-fuel bound is the midpoint of the first two breakpoints: with breakpoint 0
    // set to 2.0 and breakpoint 1 at, for example, 2.2, the bound is 2.1.
    EXPECT_DOUBLE_EQ(FormConfig->SplitFuelBounds.front(), (2.0 + StreamDati->GetSplitFuelAxis(1)) * 0.5);
    EXPECT_EQ(FormConfig->UndoSnapshots.size(), c.KeepsUndo ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Commands, ConfigMenu, testing::ValuesIn(MenuCases),
                         [](const testing::TestParamInfo<TMenuCase>& info) { return std::string(info.param.Name); });

TEST_F(ConfigFrame, ClosingDiscardsTheUndoHistory)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    // Closing the window must empty this one-entry history.
    FormConfig->UndoSnapshots.push_back(std::vector<int32_t>(144, 1));
    FormConfig->close();
    EXPECT_TRUE(FormConfig->UndoSnapshots.empty());
}
