// The map grids on the configuration window against the simulated ECU: the cell edit of a K-map
// selection with its writes and the extra row, undo, copy and paste, the other grids' edits with
// their order checks, the cell dialog itself and the breakpoint editors.
#include "FormConfigFixture.h"

#include "DrawGrid.h"
#include "FormCentriCelle.h"
#include "FormCentriCelleK.h"
#include "FormModificaMappa.h"
#include "NumericEdit.h"
#include "TabBenzina.h"
#include "TabCorrezioni.h"
#include "TabKCoefficienti.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <set>
#include <tuple>

namespace {

constexpr int KMapId = 84;
constexpr int Width = 12; // the ECU's K map is 13 x 12

using TCell = std::tuple<int, int, int>; // row, column, value

} // namespace

class MapGrid : public TFormConfigFixture
{
protected:
    void SetUp() override
    {
        TFormConfigFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        Open();
        Grid = FormConfig->TabKCoefficienti->DrawGridK;
    }

    // The K-map cells the ECU was sent, in order.
    std::vector<TCell> CellWrites() const
    {
        std::vector<TCell> cells;
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            if (frame.size() >= 5 && frame[0] >> 3 == fgWriteParam && frame[1] == KMapId)
                cells.emplace_back(frame[2], frame[3], frame[4]);
        return cells;
    }

    // Answers the next cell dialog with this text and mode, OK or Cancel.
    void AnswerDialog(const QString& text, int mode, bool ok = true)
    {
        QTimer::singleShot(0, FormConfig, [=, this] {
            TFormModificaMappa* dialog = FormConfig->FormModificaMappa;
            ShownText = dialog->EditData->text();
            ShownMode = dialog->ItemIndex();
            dialog->EditData->setText(text);
            dialog->SetItemIndex(mode);
            (ok ? dialog->ButtonOK : dialog->ButtonAnnulla)->click();
        });
    }

    // Grid coordinates: the map cell (row, column) is grid cell (column + 1, row + 1).
    void SelectMap(int top, int left, int bottom, int right)
    {
        Grid->SetSelection({left + 1, top + 1, right + 1, bottom + 1});
    }

    int Cell(int row, int col) const { return Sim.Param(KMapId, row * Width + col); }

    TDrawGrid* Grid = nullptr;
    QString ShownText;
    int ShownMode = -1;
};

TEST_F(MapGrid, LinearEditOfASelectionWritesEachCellOnce)
{
    SelectMap(2, 3, 3, 5);
    const int before = Cell(2, 3);
    AnswerDialog(QStringLiteral("10"), 1);
    FormConfig->EditKMapCells();
    EXPECT_EQ(ShownText, QString::number(before)); // the top-left cell, in Linear mode
    EXPECT_EQ(ShownMode, 1);
    std::vector<TCell> expected;
    for (int row = 2; row <= 3; ++row)
        for (int col = 3; col <= 5; ++col)
            expected.emplace_back(row, col, std::min(255, int(StreamDati->GetKMapCell(row, col))));
    EXPECT_EQ(CellWrites(), expected);
    EXPECT_EQ(Cell(2, 3), before + 10);
    ASSERT_EQ(FormConfig->UndoSnapshots.size(), 1u);
}

// The last shown row carries the extra row below it; a cancelled dialog writes nothing.
TEST_F(MapGrid, EditOfTheLastRowAlsoWritesTheExtraRow)
{
    const int rows = StreamDati->GetKMapRows();
    SelectMap(rows - 1, 0, rows - 1, 1);
    AnswerDialog(QStringLiteral("5"), 1, false);
    FormConfig->EditKMapCells();
    EXPECT_TRUE(CellWrites().empty());
    EXPECT_TRUE(FormConfig->UndoSnapshots.empty());

    AnswerDialog(QStringLiteral("7"), 0);
    FormConfig->EditKMapCells();
    const std::vector<TCell> expected = {{rows - 1, 0, 7}, {rows, 0, 7}, {rows - 1, 1, 7}, {rows, 1, 7}};
    EXPECT_EQ(CellWrites(), expected);
}

TEST_F(MapGrid, UndoWritesBackOnlyTheCellsThatDiffer)
{
    const int original = Cell(1, 1);
    SelectMap(1, 1, 1, 2);
    AnswerDialog(QStringLiteral("3"), 1);
    FormConfig->EditKMapCells();
    SelectMap(1, 1, 1, 1);
    AnswerDialog(QStringLiteral("4"), 1);
    FormConfig->EditKMapCells();
    Sim.ClearTrace();
    FormConfig->MenuUndoValueClick();
    EXPECT_EQ(CellWrites(), (std::vector<TCell>{{1, 1, original + 3}}));
    FormConfig->MenuUndoValueClick();
    EXPECT_EQ(Cell(1, 1), original);
    EXPECT_TRUE(FormConfig->UndoSnapshots.empty());
    Sim.ClearTrace();
    FormConfig->MenuUndoValueClick(); // an empty history does nothing
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(MapGrid, CopyPutsTheSelectionAsTabsAndLines)
{
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            StreamDati->SetKMapCell(row, col, unsigned(100 + 10 * row + col));
    SelectMap(0, 0, 1, 2);
    FormConfig->MenuCopiaTaraturaClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("100\t101\t102\r\n110\t111\t112"));
}

// A block pasted at the map's edge writes only inside the map, the extra row included; fields that
// are no number are skipped, a huge one stores 255.
TEST_F(MapGrid, PasteAtTheEdgeWritesOnlyInsideTheMap)
{
    const int rows = StreamDati->GetKMapRows();
    const int cols = StreamDati->GetKMapColumns();
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3\t4\r\n5\tx\t99999999999\t8\r\n9\t10\t11\t12\r\n"));
    SelectMap(rows - 1, cols - 2, rows - 1, cols - 2);
    Sim.ClearTrace();
    FormConfig->MenuIncollaTaraturaClick();
    const std::vector<TCell> expected = {{rows - 1, cols - 2, 1}, {rows - 1, cols - 1, 2}, {rows, cols - 2, 5}};
    EXPECT_EQ(CellWrites(), expected);
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(Grid->Selection(), (TDrawGrid::TGridRect{cols - 1, rows, cols, rows}));
    EXPECT_EQ(FormConfig->UndoSnapshots.size(), 1u);

    QGuiApplication::clipboard()->setText(QStringLiteral("99999999999\t-4"));
    SelectMap(0, 0, 0, 0);
    FormConfig->MenuIncollaTaraturaClick();
    EXPECT_EQ(Cell(0, 0), 255);
    EXPECT_EQ(Cell(0, 1), 0);
    EXPECT_GE(FormConfig->KMapMin(), 0);
    EXPECT_LE(FormConfig->KMapMax(), 255);
}

TEST_F(MapGrid, PasteOfAnotherSizeAsksAndNoLeavesEverything)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    SelectMap(0, 0, 0, 1);
    Boxes.Answer(IDNO);
    FormConfig->MenuIncollaTaraturaClick();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION));
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(189) + QStringLiteral("\n\n") + Text(190));
    EXPECT_TRUE(CellWrites().empty());
    EXPECT_TRUE(FormConfig->UndoSnapshots.empty());
}

// Temperature breakpoints stay strictly ordered by what the ECU will hold; corrections clamp.
TEST_F(MapGrid, TemperatureGridKeepsItsBreakpointsInOrder)
{
    TDrawGrid* gas = FormConfig->TabCorrezioni->DrawGridTempGas;
    const int left = StreamDati->GetGasTempCorrectionPoint(8);
    const int right = StreamDati->GetGasTempCorrectionPoint(6);
    gas->SetCurrent(1, 0); // breakpoint 7
    const int before = StreamDati->GetGasTempCorrectionPoint(7);
    for (int typed : {right, left, right + 1000, left - 1000}) {
        AnswerDialog(QString::number(typed), 0);
        FormConfig->EditGasTempCorrections();
        EXPECT_EQ(StreamDati->GetGasTempCorrectionPoint(7), before) << typed;
    }
    gas->SetCurrent(8, 0); // the column beyond the breakpoints opens nothing
    FormConfig->EditGasTempCorrections();

    gas->SetSelection({0, 1, 8, 1});
    for (const auto& [typed, stored] : {std::pair{-150, 0}, std::pair{130, 200}}) {
        AnswerDialog(QString::number(typed), 0);
        FormConfig->EditGasTempCorrections();
        for (unsigned i = 0; i <= 8; ++i)
            EXPECT_EQ(StreamDati->GetGasTempCorrection(i), unsigned(stored)) << typed << " " << i;
    }
}

// A pressure just above the left neighbour is stored truncated to the ECU's 0.05 bar steps, which
// would equal that neighbour: the breakpoint is skipped. One a step above is written.
TEST_F(MapGrid, SplitFuelBreakpointsAreCheckedAsStored)
{
    TDrawGrid* split = FormConfig->TabBenzina->DrawGridSplitFuel;
    split->SetCurrent(8, 0);
    const double left = StreamDati->GetSplitFuelAxis(7);
    const double before = StreamDati->GetSplitFuelAxis(8);
    ASSERT_LT(left + 0.05, StreamDati->GetSplitFuelAxis(9));
    AnswerDialog(TNumberFormat::Fixed(left + 0.01, 5, 3), 0);
    FormConfig->EditSplitFuelCells();
    EXPECT_EQ(StreamDati->GetSplitFuelAxis(8), before);
    AnswerDialog(TNumberFormat::Fixed(left + 0.051, 5, 3), 0);
    FormConfig->EditSplitFuelCells();
    EXPECT_NEAR(StreamDati->GetSplitFuelAxis(8), left + 0.05, 1e-9);
}

// The dialog keeps what is typed through its filter; a 10-digit entry is no number.
TEST_F(MapGrid, CellDialogFiltersKeysAndConvertsOnClose)
{
    TFormModificaMappa* dialog = FormConfig->FormModificaMappa;
    int value = 37;
    int mode = 1;
    QTimer::singleShot(0, dialog, [dialog] {
        EXPECT_EQ(dialog->EditData->selectedText(), QStringLiteral("37"));
        for (char key : {'5', '-', 'a', '.'}) {
            QKeyEvent press(QEvent::KeyPress, keyinput::KeyOf(QChar(key)), Qt::NoModifier, QString(QChar(key)));
            QCoreApplication::sendEvent(dialog->EditData, &press);
        }
        dialog->ItemPercentuale->setChecked(true);
        dialog->ButtonAnnulla->click();
    });
    dialog->ExecuteInteger(value, mode);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    QTimer::singleShot(0, dialog, [dialog] {
        dialog->EditData->setText(QStringLiteral("9999999999"));
        dialog->ButtonOK->click();
    });
    dialog->ExecuteInteger(value, mode);
    EXPECT_EQ(value, 0);

    double real = 2.5;
    QTimer::singleShot(0, dialog, [dialog] {
        EXPECT_EQ(dialog->EditData->text(), Shown("2.500"));
        dialog->EditData->clear();
        dialog->ButtonOK->click();
    });
    dialog->ExecuteReal(real, mode);
    EXPECT_EQ(real, 0.0);
}
