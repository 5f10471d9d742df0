// The configuration window's shared handlers against a simulated ECU: the commit path of the bound
// entries with its read-back, the range hint, Enter on check boxes, and the keyboard's Esc and
// space bar with the fuel switch.
#include "FormConfigFixture.h"

#include "BalloonHint.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "TabCambio.h"
#include "TabLambda.h"
#include "TabSensore.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr int ChangeoverRpmId = 16;
constexpr int RearEmulationId = 170;
constexpr int OptionWordsId = 3;
constexpr int PcCommandsFuelBit = 1 << 11; // Flag1: option 4
constexpr int CommandedGasBit = 1 << 12;   // Flag1: option 5

enum class TLink { Online, Refusing, Offline };

struct TCommitCase
{
    const char* Name;
    TLink Link;
    const char* Typed;
    int Written;   // changeover rpm the ECU holds afterwards (without the mode bit)
    const char* Shown;
    size_t Frames; // writes of the changeover rpm
};

const TCommitCase CommitCases[] = {
    {"AcceptedValueIsWrittenOnceAndShown", TLink::Online, "2130", 2150, "2150", 1},
    {"ValueBeyondTheLimitIsCommittedAsTheLimit", TLink::Online, "9000", 3000, "3000", 1},
    {"RefusedValueShowsTheOldOne", TLink::Refusing, "2130", 1600, "1600", 1},
    {"OfflineSendsNothingAndKeepsTheEdit", TLink::Offline, "2130", 1600, "2150", 0},
};

class ConfigCommit : public TFormConfigFixture, public testing::WithParamInterface<TCommitCase>
{
};

} // namespace

TEST_P(ConfigCommit, EnterCommitsTheBoundVariableAndShowsWhatTheDataModuleHolds)
{
    const TCommitCase& c = GetParam();
    if (c.Link == TLink::Offline)
        ASSERT_NO_FATAL_FAILURE(LoadOffline());
    else
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    TNumericEdit* entry = FormConfig->TabCambio->EditGiriCambio;
    ASSERT_EQ(entry->DataCode(), ChangeoverRpmId);
    ASSERT_NO_FATAL_FAILURE(Focus(entry));
    if (c.Link == TLink::Refusing)
        Sim.InjectReject(0x10, 1);

    keyinput::Type(QString::fromLatin1(c.Typed));
    keyinput::Enter();

    EXPECT_EQ(Writes(ChangeoverRpmId), c.Frames);
    EXPECT_EQ(Sim.Param(ChangeoverRpmId) & ~1, c.Written);
    EXPECT_EQ(entry->text(), QLatin1String(c.Shown));
    EXPECT_EQ(StreamDati->GetVariable(ChangeoverRpmId), QString::fromLatin1(c.Shown).toDouble());
    EXPECT_EQ(StreamDati->IsModified(), c.Link != TLink::Refusing);
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Links, ConfigCommit, testing::ValuesIn(CommitCases),
                         [](const testing::TestParamInfo<TCommitCase>& info) { return std::string(info.param.Name); });

class ConfigEntries : public TFormConfigFixture
{
};

// An indexed entry writes its one element and shows that element back.
TEST_F(ConfigEntries, IndexedEntryWritesItsElementOnly)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    const int steady = Sim.Param(RearEmulationId, 1);
    TNumericEdit* entry = FormConfig->TabLambda->EditLivEmulCutoff;
    ASSERT_NO_FATAL_FAILURE(Focus(entry));
    keyinput::Type(Shown("1.3"));
    keyinput::Enter();

    EXPECT_EQ(Writes(RearEmulationId), 1u);
    EXPECT_EQ(Sim.Param(RearEmulationId, 0), 66); // 1.3 V x 51, rounded
    EXPECT_EQ(Sim.Param(RearEmulationId, 1), steady);
    EXPECT_NEAR(entry->Value(), 1.3, 1e-9);
}

// Entries that share the commit path without a variable commit nothing.
TEST_F(ConfigEntries, UnboundEntryCommitsNothing)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    ASSERT_NO_FATAL_FAILURE(Focus(FormConfig->TabSensore->EditLivello[0]));
    keyinput::Type(QStringLiteral("42"));
    keyinput::Enter();
    EXPECT_EQ(Frames(fgWriteParam) + Frames(fgWriteArray), 0u);
    EXPECT_FALSE(StreamDati->IsModified());
}

// Entering an entry shows its limits in the balloon, in the user's number format; leaving hides it.
TEST_F(ConfigEntries, RangeHintShowsTheLimits)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    const struct
    {
        int Page;
        TNumericEdit* Entry;
        QString Title;
    } cases[] = {{0, FormConfig->TabCambio->EditGiriCambio, QStringLiteral("[400 - 3000]")},
                 {0, FormConfig->TabCambio->EditTempRiduttore, QStringLiteral("[-40 - 120]")},
                 {1, FormConfig->TabLambda->EditLivEmulAlto, QStringLiteral("[0 - ") + Shown("4.9") + QStringLiteral("]")}};
    for (const auto& c : cases) {
        FormConfig->SelectPage(c.Page);
        ASSERT_NO_FATAL_FAILURE(Focus(c.Entry));
        EXPECT_EQ(FormConfig->BalloonHint->Title(), c.Title);
        EXPECT_TRUE(FormConfig->BalloonHint->isVisible());
    }
    FormConfig->SelectPage(0);
    ASSERT_NO_FATAL_FAILURE(Focus(FormConfig->TabCambio->CheckValvetronik));
    EXPECT_FALSE(FormConfig->BalloonHint->isVisible());
}

TEST_F(ConfigEntries, EnterTogglesACheckBoxAsAClick)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    QCheckBox* check = FormConfig->TabCambio->CheckValvetronik;
    int clicks = 0;
    QObject::connect(check, &QCheckBox::clicked, [&clicks] { ++clicks; });
    const bool before = check->isChecked();
    ASSERT_NO_FATAL_FAILURE(Focus(check));
    keyinput::Enter();
    EXPECT_NE(check->isChecked(), before);
    EXPECT_EQ(clicks, 1);
}

// Esc from a numeric entry or a closed list closes the window once: the window takes the key
// before its controls, and nothing acts on it a second time.
TEST_F(ConfigEntries, EscClosesTheWindowOnceFromAnEntry)
{
    ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    int closes = 0;
    QObject::connect(FormConfig, &QDialog::finished, [&closes] { ++closes; });
    QWidget* const entries[] = {FormConfig->TabCambio->EditGiriCambio,
                                FormConfig->TabCambio->ComboCarburante};
    int expected = 0;
    for (QWidget* entry : entries) {
        Open();
        ASSERT_NO_FATAL_FAILURE(Focus(entry));
        keyinput::Escape();
        const std::string name = entry->objectName().toStdString();
        EXPECT_FALSE(FormConfig->isVisible()) << name;
        EXPECT_EQ(closes, ++expected) << name;
    }
    EXPECT_TRUE(StreamDati->TimerIO->isActive());
}

namespace {

struct TSpaceCase
{
    const char* Name;
    bool Online;
    bool InTextEntry;
    bool Switches;
};

const TSpaceCase SpaceCases[] = {
    {"OnACheckBoxSwitchesTheFuel", true, false, true},
    {"InATextEntryIsACharacterNotTheSwitch", true, true, false},
    {"OfflineSwitchesNothing", false, false, false},
};

class ConfigSpaceBar : public TFormConfigFixture, public testing::WithParamInterface<TSpaceCase>
{
};

} // namespace

// The space bar runs the fuel switch only outside text entries, and only with an engine to switch;
// the focused control never sees the key.
TEST_P(ConfigSpaceBar, SwitchesTheFuelOnlyOutsideTextEntriesAndOnLine)
{
    const TSpaceCase& c = GetParam();
    if (c.Online)
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    else
        ASSERT_NO_FATAL_FAILURE(LoadOffline());
    Open();
    const int32_t flags = StreamDati->Flag1;
    const bool official = StreamDati->IsOfficialConfig();
    QCheckBox* check = FormConfig->TabCambio->CheckValvetronik;
    const bool checked = check->isChecked();
    ASSERT_NO_FATAL_FAILURE(Focus(c.InTextEntry ? static_cast<QWidget*>(FormConfig->TabCambio->EditNoteConfig)
                                                : static_cast<QWidget*>(check)));

    const size_t sleeps = Clock.Sleeps().size();

    keyinput::Press(Qt::Key_Space, QStringLiteral(" "));

    EXPECT_EQ(check->isChecked(), checked);
    EXPECT_EQ(Writes(OptionWordsId), c.Switches ? 4u : 0u);
    if (c.Switches) {
        // Running on petrol: the PC commanded petrol, then gas, then handed the choice back.
        EXPECT_EQ(Sim.Param(OptionWordsId, 0) & (PcCommandsFuelBit | CommandedGasBit), CommandedGasBit);
        const std::vector<uint32_t> all = Clock.Sleeps();
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + long(sleeps), all.end()), (std::vector<uint32_t>{500, 500, 500}));
    } else {
        EXPECT_EQ(FormConfig->TabCambio->EditNoteConfig->text(), c.InTextEntry ? QStringLiteral(" ") : QString());
        EXPECT_EQ(StreamDati->Flag1, flags);
        EXPECT_EQ(StreamDati->IsOfficialConfig(), official);
        EXPECT_FALSE(StreamDati->IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfigSpaceBar, testing::ValuesIn(SpaceCases),
                         [](const testing::TestParamInfo<TSpaceCase>& info) { return std::string(info.param.Name); });
