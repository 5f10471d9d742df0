// The changeover and corrections pages against the simulated ECU, on the wire: the reducer
// choice with its pressure table, split-fuel axis and restart; the fixed and computed pressure
// tables as raw pairs and the refused pressures; the injector refusal of old firmware; the
// ignition index the cylinders and ignition lists write; the note's packing; the loader's rules;
// the return to petrol and the minimum changeover delay on both families.
#include "FormConfigFixture.h"

#include "EcuParameterSet.h"
#include "EcuSession.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "ReducerPressureTable.h"
#include "ResourceFunctions.h"
#include "TabCambio.h"
#include "TabCorrezioni.h"
#include "DrawGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <array>

namespace {

constexpr int DelayLowId = 17;
constexpr int IgnitionId = 20;
constexpr int EcuLevelId = 21;
constexpr int NoteId = 27;
constexpr int CylindersId = 52;
constexpr int ReturnDelayId = 62;
constexpr int OptionWordsId = 3;
constexpr int ChangeoverRpmId = 16;
constexpr int PressurePointId = 123;
constexpr int PressureCorrectionId = 124;
constexpr int InjectorTypeId = 148;
constexpr int DelayHighId = 178;
constexpr int SplitFuelAxisId = 196;
constexpr uint8_t ApplyRestartCommand = 18;
constexpr int MonofuelBit = 1 << 8; // Flag1: option 0
constexpr int ReducerQuestionText = 291;
constexpr int PressureRefusedText = 930;

using TRawPairs = std::array<std::pair<int, int>, ReducerPressureTable::Points>;

const TRawPairs StdRaw = {{{430, 3860}, {470, 3440}, {520, 3040}, {560, 2660}, {600, 2290},
                           {640, 1930}, {690, 1580}, {730, 1250}, {770, 924},  {810, 608},
                           {860, 300},  {900, 0},    {950, -322}, {990, -637}, {1040, -945}}};
const TRawPairs CprMpRaw = {{{500, 4660},  {570, 4130},  {640, 3630}, {710, 3150},  {780, 2700},
                             {850, 2270},  {920, 1860},  {990, 1460}, {1060, 1080}, {1130, 710},
                             {1200, 349},  {1270, 0},    {1340, -334}, {1410, -660}, {1480, -978}}};
const TRawPairs HpRaw = {{{700, 4700},  {800, 4170},  {900, 3660},  {1000, 3180}, {1100, 2730},
                          {1200, 2290}, {1300, 1880}, {1400, 1480}, {1500, 1090}, {1600, 714},
                          {1700, 352},  {1800, 0},    {1900, -342}, {2000, -677}, {2100, -1000}}};
// From 0.5 bar to a nominal 1.0 bar.
const TRawPairs ComputedRaw = {{{500, 3661}, {545, 3268}, {590, 2891}, {636, 2528}, {681, 2178},
                                {727, 1839}, {772, 1511}, {818, 1193}, {863, 883},  {909, 581},
                                {954, 287},  {1000, 0},   {1052, -326}, {1105, -645}, {1158, -956}}};

class ChangeoverPage : public TFormConfigFixture
{
protected:
    // Chooses an item as the installer does: the list closed, then Enter.
    static void Choose(TKeyComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        QChar enter(13);
        emit combo->OnKeyPress(combo, enter);
    }

    static void EnterIn(TNumericEdit* entry, double value)
    {
        entry->SetValue(value);
        QChar enter(13);
        emit entry->OnKeyPress(entry, enter);
    }

    // The parameter id and element of every single-element write to the given ids, in order.
    std::vector<std::pair<int, int>> ElementWrites(std::initializer_list<int> ids) const
    {
        std::vector<std::pair<int, int>> writes;
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            if (frame.size() > 3 && frame[0] >> 3 == fgWriteParam &&
                std::find(ids.begin(), ids.end(), frame[1]) != ids.end())
                writes.emplace_back(frame[1], frame[2]);
        return writes;
    }

    TRawPairs PressureTable() const
    {
        TRawPairs pairs;
        for (int i = 0; i < ReducerPressureTable::Points; ++i)
            pairs[i] = {Sim.Param(PressurePointId, i), Sim.Param(PressureCorrectionId, i)};
        return pairs;
    }

    // Breakpoint, then correction, index 0 first.
    static std::vector<std::pair<int, int>> TableOrder()
    {
        std::vector<std::pair<int, int>> order;
        for (int i = 0; i < ReducerPressureTable::Points; ++i) {
            order.emplace_back(PressurePointId, i);
            order.emplace_back(PressureCorrectionId, i);
        }
        return order;
    }

    void SetEcuType(uint8_t type, uint8_t major = 7, uint8_t minor = 4)
    {
        Sim.SetIdentity({0x12, type, minor, major, 0, 0});
    }

    TTabCambio* Page() const { return FormConfig->TabCambio; }
};

} // namespace

// "CPR/MP": the fixed table, pair by pair, then the split-fuel axis above the new nominal
// pressure, the restart and the session back; answering No first leaves everything alone.
TEST_F(ChangeoverPage, ReducerChoiceWritesItsTableTheSplitFuelAxisAndRestarts)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    TKeyComboBox* reducer = Page()->ComboRiduttore;
    ASSERT_EQ(reducer->currentIndex(), -1); // the car's 0.949 bar is no reducer of the list

    Boxes.Answer(IDNO);
    Choose(reducer, 1);
    EXPECT_EQ(reducer->currentIndex(), -1);
    EXPECT_EQ(Writes(PressurePointId) + Writes(PressureCorrectionId) + Writes(SplitFuelAxisId), 0u);

    Boxes.Answer(IDYES);
    const size_t sleeps = Clock.Sleeps().size();
    Choose(reducer, 1);
    FormConfig->TimerDati->stop();

    ASSERT_EQ(Boxes.Shown().size(), 2u);
    EXPECT_EQ(Boxes.Shown()[1].Text, Text(ReducerQuestionText));
    EXPECT_EQ(ElementWrites({PressurePointId, PressureCorrectionId}), TableOrder());
    EXPECT_EQ(PressureTable(), CprMpRaw);
    const std::vector<uint32_t> slept = Clock.Sleeps();
    EXPECT_NE(std::find(slept.begin() + sleeps, slept.end(), 200u), slept.end());
    std::vector<std::pair<int, int>> axisOrder;
    const int axis[] = {27, 29, 31, 33, 35, 37, 39, 41, 43, 45}; // twentieths of a bar from 1.38
    for (int i = 0; i < 10; ++i) {
        axisOrder.emplace_back(SplitFuelAxisId, i);
        EXPECT_EQ(Sim.Param(SplitFuelAxisId, i), axis[i]) << i;
    }
    EXPECT_EQ(ElementWrites({SplitFuelAxisId}), axisOrder);
    EXPECT_EQ(Frames(fgCommand, ApplyRestartCommand), 1u);
    EXPECT_TRUE(Sim.SessionOpen());
    EXPECT_TRUE(FormConfig->Session.IsConnected());
    EXPECT_EQ(reducer->currentIndex(), 1);
    EXPECT_EQ(FormConfig->PrevReducerIndex, 1);
}

struct TTableCase
{
    const char* Name;
    int Reducer; // -1: computed from 0.5 to 1.0 bar
    const TRawPairs* Raw;
};

const TTableCase TableCases[] = {
    {"Std", ReducerPressureTable::Std, &StdRaw},
    {"CprMp", ReducerPressureTable::CprMp, &CprMpRaw},
    {"Hp", ReducerPressureTable::Hp, &HpRaw},
    {"ComputedFromHalfABar", -1, &ComputedRaw},
};

class ReducerTables : public ChangeoverPage, public testing::WithParamInterface<TTableCase>
{
};

TEST_P(ReducerTables, WrittenAsRawPairsInOrder)
{
    const TTableCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    const auto table = c.Reducer < 0 ? *ReducerPressureTable::Computed(0.5, 1.0)
                                     : ReducerPressureTable::Fixed(static_cast<ReducerPressureTable::TReducer>(c.Reducer));
    ReducerPressureTable::Write(*StreamDati, table);
    EXPECT_EQ(ElementWrites({PressurePointId, PressureCorrectionId}), TableOrder());
    EXPECT_EQ(PressureTable(), *c.Raw);
}

INSTANTIATE_TEST_SUITE_P(Tables, ReducerTables, testing::ValuesIn(TableCases),
                         [](const testing::TestParamInfo<TTableCase>& info) { return std::string(info.param.Name); });

// The low-pressure entry writes the table computed up to the nominal pressure, which stays; a
// start of 0 bar, or no nominal pressure, is refused with a message and writes nothing.
TEST_F(ChangeoverPage, LowPressureWritesTheComputedTableOrRefuses)
{
    Sim.SetParam(PressurePointId, 11, 1000);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    TNumericEdit* entry = Page()->EditBassaPressione;
    EXPECT_DOUBLE_EQ(entry->MaxValue(), 1.0);

    EnterIn(entry, 0.5);
    FormConfig->TimerDati->stop();
    EXPECT_EQ(PressureTable(), ComputedRaw);
    EXPECT_EQ(ElementWrites({PressurePointId, PressureCorrectionId}), TableOrder());
    EXPECT_EQ(Frames(fgCommand, ApplyRestartCommand), 0u);
    EXPECT_TRUE(Boxes.Shown().empty());

    Sim.ClearTrace();
    EnterIn(entry, 0);
    FormConfig->TimerDati->stop();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(PressureRefusedText));
    EXPECT_FALSE(Text(PressureRefusedText).isEmpty());
    EXPECT_EQ(Writes(PressurePointId) + Writes(PressureCorrectionId), 0u);
    EXPECT_EQ(PressureTable(), ComputedRaw);
    EXPECT_NEAR(entry->Value(), 0.5, 1e-9); // the stored low pressure again

    EXPECT_FALSE(FormConfig->WriteComputedReducerTable(0.5, 0));
    EXPECT_EQ(Boxes.Shown().size(), 2u);
    EXPECT_EQ(Writes(PressurePointId) + Writes(PressureCorrectionId), 0u);
}

// Injector 23 on an ECU of type 30: firmware 4.5 refuses it with a message and nothing written;
// firmware 4.6 takes it.
TEST_F(ChangeoverPage, InjectorOfNewerFirmwareIsRefusedOnOldFirmware)
{
    const struct
    {
        uint8_t Minor;
        bool Refused;
    } cases[] = {{5, true}, {6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Minor);
        FreeResourceLibrary();
        ASSERT_TRUE(BindResourceLibrary("TestResourcesInjector23.dll"));
        ResourceFunctionTable.InitPers();
        InitPersCodes();
        SetEcuType(30, 4, c.Minor);
        Sim.SetParam(EcuLevelId, 0, 2);
        Sim.SetParam(InjectorTypeId, 1, 12);
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        Open();
        TKeyComboBox* injectors = Page()->ComboTipoIniettore;
        ASSERT_EQ(injectors->currentText(), QStringLiteral("Compact 2 ohm"));
        const size_t boxes = Boxes.Shown().size();
        Boxes.Answer(IDYES);
        Choose(injectors, injectors->findText(QStringLiteral("Fast 2 ohm")));
        FormConfig->TimerDati->stop();

        const std::vector<TMessageBoxRequest>& shown = Boxes.Shown();
        if (c.Refused) {
            ASSERT_EQ(shown.size(), boxes + 2);
            EXPECT_TRUE(shown.back().Flags & MB_ICONSTOP);
            EXPECT_FALSE(shown.back().Text.isEmpty());
            EXPECT_EQ(Writes(InjectorTypeId), 0u);
            EXPECT_EQ(injectors->currentText(), QStringLiteral("Compact 2 ohm"));
        } else {
            EXPECT_EQ(shown.size(), boxes + 1);
            std::vector<int> written;
            for (const std::vector<uint8_t>& frame : Sim.Trace())
                if (frame.size() > 3 && frame[0] >> 3 == fgWriteParam && frame[1] == InjectorTypeId)
                    written.push_back(frame[3]);
            ASSERT_FALSE(written.empty());
            EXPECT_EQ(written.front(), 23);
        }
        FormConfig->hide();
        delete FormConfig;
        FormConfig = nullptr;
    }
}

// The cylinders list with the rev counter writes the ignition code equal to the cylinder count,
// 8 and 10 cylinders included; the ignition list's own items write their index.
TEST_F(ChangeoverPage, CylindersAndIgnitionWriteTheMatchingIgnitionCode)
{
    SetEcuType(53);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    TKeyComboBox* cylinders = Page()->ComboCilindri;
    TKeyComboBox* ignition = Page()->ComboAccensione;
    const struct
    {
        int Cylinders;
        int IgnitionCode;
    } revCounter[] = {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {8, 8}, {10, 10}};
    for (const auto& c : revCounter) {
        SCOPED_TRACE(c.Cylinders);
        ignition->setCurrentIndex(2);
        Sim.ClearTrace();
        const int item = cylinders->findData(c.Cylinders);
        ASSERT_GE(item, 0);
        Choose(cylinders, item);
        EXPECT_EQ(Sim.Param(CylindersId), c.Cylinders - 1);
        EXPECT_EQ(Sim.Param(IgnitionId) & 0x3F, c.IgnitionCode);
        EXPECT_EQ(Frames(fgCommand, ApplyRestartCommand), 1u);
        FormConfig->TabCambioShow();
        EXPECT_EQ(ignition->currentIndex(), 2);
    }

    // Ignition item 3 with six cylinders: code 4, shown as item 3; with four cylinders as item 2.
    Choose(cylinders, cylinders->findData(6));
    Choose(ignition, 3);
    EXPECT_EQ(Sim.Param(IgnitionId) & 0x3F, 4);
    FormConfig->TabCambioShow();
    EXPECT_EQ(ignition->currentIndex(), 3);
    ignition->setCurrentIndex(0);
    Choose(cylinders, cylinders->findData(4));
    FormConfig->TabCambioShow();
    EXPECT_EQ(ignition->currentIndex(), 2);
    Choose(ignition, 1);
    EXPECT_EQ(Sim.Param(IgnitionId) & 0x3F, 2);
    FormConfig->TimerDati->stop();
}

// The note: typed lower case shows upper case; a pasted text is filtered as a whole before the
// six-bit packing, so what the ECU holds reads back as what the page shows.
TEST_F(ChangeoverPage, NoteIsPackedFromItsFilteredText)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    QLineEdit* note = Page()->EditNoteConfig;
    const struct
    {
        const char* Name;
        QString Entered;
        bool Typed;
        QByteArray Stored;
        std::vector<int> Packed; // the first bytes of parameter 27; the rest 0
    } cases[] = {
        {"TypedUpperCase", QStringLiteral("ABC"), true, "ABC", {98, 35, 128}},
        {"TypedLowerCase", QStringLiteral("abc"), true, "ABC", {98, 35, 128}},
        {"PastedLowerCase", QStringLiteral("abc \u00e9\tdef{"), false, "ABC DEF", {98, 35, 128, 37, 102, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(Focus(note));
        note->clear();
        if (c.Typed)
            keyinput::Type(c.Entered);
        else
            note->setText(c.Entered);
        keyinput::Enter();
        EXPECT_EQ(QByteArray(StreamDati->GetNoteConfig()), c.Stored);
        EXPECT_EQ(note->text(), QString::fromLatin1(c.Stored));
        for (int i = 0; i < 48; ++i)
            EXPECT_EQ(Sim.Param(NoteId, i), i < int(c.Packed.size()) ? c.Packed[size_t(i)] : 0) << i;
    }
    // Text typed without Enter is dropped when the entry is left.
    ASSERT_NO_FATAL_FAILURE(Focus(note));
    keyinput::Type(QStringLiteral("X"));
    ASSERT_NO_FATAL_FAILURE(Focus(Page()->EditRitMin));
    EXPECT_EQ(note->text(), QStringLiteral("ABC DEF"));
}

// The window destroyed while it is shown with the focus in the note: its note handler never runs
// on the half-destroyed window, and the typed text is dropped as when the entry is left.
TEST_F(ChangeoverPage, WindowDestroyedWithTheNoteFocusedCommitsNothing)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    const QByteArray stored(StreamDati->GetNoteConfig());
    ASSERT_NO_FATAL_FAILURE(Focus(Page()->EditNoteConfig));
    keyinput::Type(QStringLiteral("X"));
    keyinput::TestWindow() = nullptr;
    delete FormConfig;
    ASSERT_EQ(FormConfig, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(QByteArray(StreamDati->GetNoteConfig()), stored);
    EXPECT_EQ(Writes(NoteId), 0u);
}

// The loader shows the reducer of the stored nominal pressure, decided on its raw value.
TEST_F(ChangeoverPage, LoaderShowsTheReducerOfTheRawNominalPressure)
{
    const struct
    {
        int Raw;
        int Item;
    } cases[] = {{900, 0}, {1050, 0}, {1270, 1}, {1800, 2}, {1500, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Raw);
        Sim.SetParam(PressurePointId, 11, c.Raw);
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        Open();
        EXPECT_EQ(Page()->ComboRiduttore->currentIndex(), c.Item);
        EXPECT_EQ(FormConfig->PrevReducerIndex, c.Item);
        FormConfig->hide();
        delete FormConfig;
        FormConfig = nullptr;
    }
}

// The changeover mode decides which of its controls the page shows.
TEST_F(ChangeoverPage, ChangeoverModeDecidesTheVisibleControls)
{
    const struct
    {
        const char* Name;
        int RpmWord;
        bool Monofuel;
        bool DualFuel; // rpm, temperature, delay, hot start, return to petrol, low pressure
    } cases[] = {
        {"Accelerating", 1600, false, true},
        {"Decelerating", 1601, false, true},
        {"StartOnGas", 0, false, false},
        {"Monofuel", 1600, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(LoadOffline());
        StreamDati->GiriPerCambio = c.RpmWord;
        StreamDati->Flag1 = c.Monofuel ? StreamDati->Flag1 | MonofuelBit : StreamDati->Flag1 & ~MonofuelBit;
        Open();
        TTabCambio* p = Page();
        EXPECT_EQ(p->ComboCambio->currentIndex(), c.Monofuel ? 3 : StreamDati->GetChangeoverMode());
        for (QWidget* control : {static_cast<QWidget*>(p->EditGiriCambio), static_cast<QWidget*>(p->EditTempRiduttore),
                                 static_cast<QWidget*>(p->EditRitMin), static_cast<QWidget*>(p->CheckPartenzaGasCaldo),
                                 static_cast<QWidget*>(p->CheckRitornoBenzina),
                                 static_cast<QWidget*>(p->ShapeCheckRitornoBenzina),
                                 static_cast<QWidget*>(p->EditBassaPressione)})
            EXPECT_EQ(!control->isHidden(), c.DualFuel) << control->objectName().toStdString();
        EXPECT_EQ(!p->EditCicchetto->isHidden(), c.Monofuel);
        FormConfig->hide();
        delete FormConfig;
        FormConfig = nullptr;
    }
}

// Choosing "Monofuel" shows its notice, sets the option and leaves the changeover rpm alone.
TEST_F(ChangeoverPage, MonofuelChoiceKeepsTheChangeoverRpm)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    const int rpmWord = Sim.Param(ChangeoverRpmId);
    Choose(Page()->ComboCambio, 3);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(449));
    EXPECT_TRUE(Sim.Param(OptionWordsId, 0) & MonofuelBit);
    EXPECT_EQ(Sim.Param(ChangeoverRpmId), rpmWord);
    EXPECT_EQ(Writes(ChangeoverRpmId), 0u);
    EXPECT_TRUE(Page()->EditGiriCambio->isHidden());
    EXPECT_TRUE(Page()->CheckRitornoBenzina->isHidden());
    EXPECT_FALSE(Page()->EditCicchetto->isHidden());
}

// Off stores 255 and keeps the delay; on brings it back. Before it was ever off, on writes 0.
TEST_F(ChangeoverPage, ReturnToPetrolOffStores255AndOnRestoresTheDelay)
{
    Sim.SetParam(ReturnDelayId, 0, 2);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    QCheckBox* check = Page()->CheckRitornoBenzina;
    ASSERT_TRUE(check->isChecked());
    EXPECT_FALSE(Page()->EditRitornoBenzina->isHidden());

    check->click();
    EXPECT_EQ(Sim.Param(ReturnDelayId), 255);
    EXPECT_TRUE(Page()->EditRitornoBenzina->isHidden());
    check->click();
    EXPECT_EQ(Sim.Param(ReturnDelayId), 2);
    EXPECT_EQ(Page()->EditRitornoBenzina->IntValue(), 2);
    EXPECT_FALSE(Page()->EditRitornoBenzina->isHidden());

    FormConfig->hide();
    delete FormConfig;
    FormConfig = nullptr;
    Sim.SetParam(ReturnDelayId, 0, 255);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    ASSERT_FALSE(Page()->CheckRitornoBenzina->isChecked());
    Page()->CheckRitornoBenzina->click();
    EXPECT_EQ(Sim.Param(ReturnDelayId), 0);
}

// The first family keeps the delay's high byte in variable 178; the second family's parameter 178
// is its status word and is never written by the delay.
TEST_F(ChangeoverPage, MinimumDelayOnBothFamilies)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    EnterIn(Page()->EditRitMin, 250);
    EXPECT_EQ(Sim.Param(DelayLowId), 250);
    EXPECT_EQ(Sim.Param(DelayHighId), 0);
    EXPECT_EQ(Writes(DelayHighId), 1u);
    EXPECT_EQ(Page()->EditRitMin->IntValue(), 250);
    FormConfig->hide();
    delete FormConfig;
    FormConfig = nullptr;

    SetEcuType(71);
    Sim.Edit([](TEcuModel& ecu) {
        ecu.Family = TEcuParameterSet::SecondFamily;
        TEcuParameterSet::SetCarValues(ecu.Params, TEcuParameterSet::SecondFamily);
    });
    const int status = 0x1234;
    Sim.SetParam(DelayHighId, 0, status);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    ASSERT_TRUE(StreamDati->SecondFamily);
    Open();
    EnterIn(Page()->EditRitMin, 200);
    EXPECT_EQ(Sim.Param(DelayLowId), 200);
    EXPECT_EQ(Writes(DelayHighId), 0u);
    EXPECT_EQ(Sim.Param(DelayHighId), status);
    EXPECT_EQ(Page()->EditRitMin->IntValue(), 200);
}

// With ECU type 93 the corrections page shows the reducer table only.
TEST_F(ChangeoverPage, CorrectionsPageHidesTheGasTableForType93)
{
    const struct
    {
        uint8_t Type;
        bool GasTable;
    } cases[] = {{55, true}, {93, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Type));
        ASSERT_NO_FATAL_FAILURE(LoadOffline());
        StreamDati->EcuType = c.Type;
        Open();
        FormConfig->SelectPage(6);
        TTabCorrezioni* page = FormConfig->TabCorrezioni;
        EXPECT_FALSE(page->DrawGridTempRid->isHidden());
        EXPECT_FALSE(page->LabelGC->isHidden());
        for (QWidget* control : {static_cast<QWidget*>(page->DrawGridTempGas), static_cast<QWidget*>(page->LabelRiferimentiGas),
                                 static_cast<QWidget*>(page->LabelGCMot), static_cast<QWidget*>(page->LabelPM25Mot)})
            EXPECT_EQ(!control->isHidden(), c.GasTable) << control->objectName().toStdString();
        FormConfig->hide();
        delete FormConfig;
        FormConfig = nullptr;
    }
}

// The fuel in force asks nothing; No brings the item back and writes nothing; Yes writes the fuel
// and reloads the variant's calibration for it, after which the page shows the new fuel.
TEST_F(ChangeoverPage, FuelChangeAsksThenReloadsTheCalibration)
{
    constexpr int CngBit = 1 << 1; // Flag1: option 1
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    TKeyComboBox* fuel = Page()->ComboCarburante;
    Choose(fuel, 0);
    EXPECT_TRUE(Boxes.Shown().empty());

    Boxes.Answer(IDNO);
    Choose(fuel, 1);
    EXPECT_EQ(fuel->currentIndex(), 0);
    EXPECT_EQ(Writes(OptionWordsId), 0u);

    Boxes.Answer(IDYES);
    Choose(fuel, 1);
    FormConfig->TimerDati->stop();
    ASSERT_EQ(Boxes.Shown().size(), 2u);
    EXPECT_EQ(Boxes.Shown()[1].Text, Text(290));
    EXPECT_TRUE(Sim.Param(OptionWordsId, 0) & CngBit);
    EXPECT_GE(Frames(fgCommand, ApplyRestartCommand), 1u); // the transfer's own restart
    EXPECT_EQ(fuel->currentIndex(), 1);
    EXPECT_EQ(FormConfig->PrevFuelIndex, 1);
    EXPECT_TRUE(Page()->ComboRiduttore->isHidden());
}
