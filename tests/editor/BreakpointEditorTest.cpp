// The breakpoint editors against the simulated ECU: each group checked in order and written before
// the next is checked, values limited on OK, and a hidden group neither checked nor written.
#include "FormConfigFixture.h"

#include "FormCentriCelle.h"
#include "FormCentriCelleK.h"
#include "NumericEdit.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

constexpr int KRpmAxisId = 61;
constexpr int KTimeAxisId = 55;
constexpr int EmissionRpmId = 12;
constexpr int EmissionMapId = 111;
constexpr int EmissionTimeId = 132;

struct TKCase
{
    const char* Name;
    int SecondRpm;   // entry 1; entry 0 holds 1000
    double SecondMs; // row entry 1; row entry 0 holds 2.0
    bool RpmWritten;
    bool TimeWritten;
    int Errors;
};

const TKCase KCases[] = {
    {"Valid", 1500, 2.5, true, true, 0},
    {"EqualNeighbours", 1000, 2.5, false, false, 1},
    {"Descending", 900, 2.5, false, false, 1},
    {"BadSecondGroupAfterAGoodFirst", 1500, 1.0, true, false, 1},
};

class KBreakpoints : public TFormConfigFixture, public testing::WithParamInterface<TKCase>
{
};

} // namespace

TEST_P(KBreakpoints, ChecksAndWritesGroupByGroup)
{
    const TKCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    const int columns = StreamDati->GetKMapColumns();
    const int rows = StreamDati->GetKMapRows();
    TFormCentriCelleK editor(nullptr);
    for (int i = 0; i < columns; ++i)
        editor.EditRifGiri[i]->setText(QString::number(i == 1 ? c.SecondRpm : 1000 + 500 * i));
    for (int i = 0; i < rows; ++i)
        editor.NumEditRifMap[i]->setText(Shown(i == 1 ? QByteArray::number(c.SecondMs).constData()
                                                      : QByteArray::number(2.0 + i).constData()));
    editor.ButtonOk->click();
    ASSERT_EQ(Boxes.Shown().size(), size_t(c.Errors));
    EXPECT_EQ(Writes(KRpmAxisId), c.RpmWritten ? size_t(columns) : 0u);
    EXPECT_EQ(Writes(KTimeAxisId), c.TimeWritten ? size_t(rows) : 0u);
    if (c.Errors) {
        EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_OK | MB_ICONSTOP));
    }
    if (c.RpmWritten) {
        EXPECT_EQ(Sim.Param(KRpmAxisId, 1), c.SecondRpm);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KBreakpoints, testing::ValuesIn(KCases),
                         [](const testing::TestParamInfo<TKCase>& info) { return info.param.Name; });

class Breakpoints : public TFormConfigFixture
{
};

// Typed values beyond an entry's limits reach the ECU limited, though Enter was never pressed.
TEST_F(Breakpoints, ValuesAreLimitedOnOk)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    const int rows = StreamDati->GetKMapRows();
    TFormCentriCelleK editor(nullptr);
    editor.NumEditRifMap[rows - 1]->setText(QStringLiteral("99"));
    editor.ButtonOk->click();
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_NEAR(StreamDati->GetKMapTinjAxis(rows - 1), 30.0, 0.01);
}

// Without the variant's delay rows the editor neither checks nor writes them, so stored time rows
// out of order do not keep OK from closing.
TEST_F(Breakpoints, HiddenTimeRowsAreNotChecked)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    FreeResourceLibrary();
    ASSERT_TRUE(BindResourceLibrary("TestResourcesNoDelayRows.dll"));
    ResourceFunctionTable.InitPers();
    InitPersCodes();
    for (unsigned i = 0; i < 4; ++i)
        StreamDati->SetEmissionTinjAxis(i, 5.0 - i);
    Sim.ClearTrace();
    TFormCentriCelle editor(nullptr);
    ASSERT_FALSE(editor.GroupRifTime->isVisibleTo(&editor));
    editor.ButtonOk->click();
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(Writes(EmissionRpmId), 12u);
    EXPECT_EQ(Writes(EmissionMapId), 4u);
    EXPECT_EQ(Writes(EmissionTimeId), 0u);
}

TEST_F(Breakpoints, EmissionMapRowsOutOfOrderStopAfterTheRpmColumns)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    TFormCentriCelle editor(nullptr);
    editor.NumEditRifMap[2]->setText(editor.NumEditRifMap[1]->text());
    editor.ButtonOk->click();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(390));
    EXPECT_EQ(Writes(EmissionRpmId), 12u);
    EXPECT_EQ(Writes(EmissionMapId), 0u);
    EXPECT_NE(editor.result(), QDialog::Accepted);
}
