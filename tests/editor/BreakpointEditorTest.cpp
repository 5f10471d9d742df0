// The breakpoint editors against the simulated ECU: each group checked in order and written before
// the next is checked, values limited on OK, a hidden group neither checked nor written, and Esc
// in an entry of the dialogs the map grids open.
#include "FormConfigFixture.h"

#include "DrawGrid.h"
#include "FormCentriCelle.h"
#include "FormCentriCelleK.h"
#include "NumericEdit.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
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

namespace {

struct TEscCase
{
    const char* Name;
    bool KMap; // the K-map grid, else the emission grid
    int Col;   // the cell double-clicked: a header opens the breakpoint editor
    int Row;
    const char* Entry; // typed into before Esc
};

const TEscCase EscCases[] = {
    {"KMapRpmBreakpoint", true, 2, 0, "EditRifGiri1"},
    {"KMapTimeBreakpoint", true, 0, 2, "NumEditRifMap1"},
    {"EmissionRpmBreakpoint", false, 2, 0, "EditRifGiri1"},
    {"EmissionPressureBreakpoint", false, 0, 2, "NumEditRifMap1"},
    {"KMapCell", true, 2, 2, "EditData"},
};

class EscInAMapDialog : public TFormConfigFixture, public testing::WithParamInterface<TEscCase>
{
};

void DoubleClick(TDrawGrid* grid, int col, int row)
{
    const QPointF at = grid->CellRect(col, row).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &click);
}

} // namespace

// Esc after a new value was typed closes the dialog as its Annulla does: nothing reaches the ECU,
// and the configuration window, whose own Esc closes it, stays open.
TEST_P(EscInAMapDialog, ClosesItAloneAndWritesNothing)
{
    const TEscCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    Open();
    Sim.ClearTrace();
    std::vector<int> results;
    QString typed;
    bool closedByEsc = false;
    QTimer::singleShot(0, FormConfig, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QObject::connect(dialog, &QDialog::finished, [&results](int result) { results.push_back(result); });
        keyinput::TestWindow() = dialog;
        QApplication::setActiveWindow(dialog);
        auto* entry = dialog->findChild<QLineEdit*>(QLatin1String(c.Entry));
        if (entry) {
            Focus(entry);
            entry->selectAll();
            keyinput::Type(QStringLiteral("42"));
            typed = entry->text();
            keyinput::Escape();
        }
        closedByEsc = !dialog->isVisible();
        if (!closedByEsc)
            dialog->reject();
    });
    TDrawGrid* grid =
        c.KMap ? FormConfig->TabKCoefficienti->DrawGridK : FormConfig->TabLambda->DrawGridEmissioni;
    DoubleClick(grid, c.Col, c.Row);
    keyinput::TestWindow() = FormConfig;

    EXPECT_EQ(typed, QStringLiteral("42"));
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(results, std::vector<int>{QDialog::Rejected});
    EXPECT_TRUE(FormConfig->isVisible());
    EXPECT_EQ(Frames(fgWriteParam) + Frames(fgWriteArray) + Frames(fgWriteMemory), 0u);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EscInAMapDialog, testing::ValuesIn(EscCases),
                         [](const testing::TestParamInfo<TEscCase>& info) { return info.param.Name; });
