// The configuration window's map grids and map commands: each grid's rules wired to its widget,
// the edits through the cell dialog, the K map's copy, paste and undo, the breakpoint editors,
// the split-fuel switch and the calibration reload under the wait window.
#include "FormConfig.h"

#include "BusyCursor.h"
#include "DrawGrid.h"
#include "FormAttesa.h"
#include "FormCentriCelle.h"
#include "FormCentriCelleK.h"
#include "FormModificaMappa.h"
#include "MapEdit.h"
#include "MapGridRules.h"
#include "MessageBox.h"
#include "StreamDati.h"
#include "TabBenzina.h"
#include "TabCorrezioni.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// Builds one rules object per map grid from the data stream and routes every grid's drawing, keys
// and double clicks back into this window. A cell edit asks the grid's rules for a request, runs
// the cell dialog, then applies the answer with the data timer paused. K map edits, pastes and
// undo share one snapshot list whose front is the newest state. Header double clicks open the
// breakpoint editors, after which the bounds are recomputed. FormAttesa points at the wait window
// only while the session reload runs.
constexpr int SplitFuelOption = 9;
constexpr int SizeQuestionText = 189;
constexpr int ContinueText = 190;
constexpr int ResetMapQuestionText = 451;
constexpr int SplitFuelNoticeText = 608;
constexpr int WaitText = 45;
constexpr int WaitSuffixText = 51;

// Gives a grid a pixel-sized font and the pointing-hand cursor; the three map grids get 16 pixels
// and the two temperature grids 19.
void SetGridFont(TDrawGrid* grid, int pixels)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    grid->setFont(font);
    grid->setCursor(Qt::PointingHandCursor);
}


} // namespace

// Forwards the minimum held by the K rules, so it is valid only after SetUpMapGrids has built
// them; KMapMax below works the same way.
int TFormConfig::KMapMin() const
{
    return KMapRules->KMapMin;
}

int TFormConfig::KMapMax() const
{
    return KMapRules->KMapMax;
}

void TFormConfig::SetUpMapGrids()
{
    // The rules are built before any callback is wired, since the Edit methods below dereference
    // them.
    KMapRules = std::make_unique<TKMapRules>(*StreamDati);
    EmissionRules = std::make_unique<TEmissionRules>(*StreamDati);
    // The column is passed as a lambda, so the rules read GasTempColumn whenever they need it
    // rather than the value it has now; the reducer and split-fuel rules get their columns the
    // same way.
    GasTempRules = std::make_unique<TTempCorrectionRules>(*StreamDati, TTempCorrectionRules::TSensor::Gas,
                                                          [this] { return GasTempColumn; });
    ReducerTempRules = std::make_unique<TTempCorrectionRules>(*StreamDati, TTempCorrectionRules::TSensor::Reducer,
                                                              [this] { return ReducerTempColumn; });
    SplitFuelRules = std::make_unique<TSplitFuelRules>(*StreamDati, [this] { return SplitFuelColumn; });
    FormModificaMappa = new TFormModificaMappa(this);

    TDrawGrid* k = TabKCoefficienti->DrawGridK;
    TDrawGrid* emissions = TabLambda->DrawGridEmissioni;
    TDrawGrid* gas = TabCorrezioni->DrawGridTempGas;
    TDrawGrid* reducer = TabCorrezioni->DrawGridTempRid;
    TDrawGrid* split = TabBenzina->DrawGridSplitFuel;
    // Only the K and emissions grids get one fixed header row and column; the double-click and
    // copy code treats index 0 as that header.
    k->SetFixed(1, 1);
    emissions->SetFixed(1, 1);
    for (TDrawGrid* grid : {k, emissions, split})
        SetGridFont(grid, 16);
    for (TDrawGrid* grid : {gas, reducer})
        SetGridFont(grid, 19);
    // All five grids share one draw handler and one key-down handler, and each handler is told
    // which grid called it.
    for (TDrawGrid* grid : {k, emissions, gas, reducer, split}) {
        grid->SetDrawCell([this, grid](QPainter& painter, int col, int row, const QRect& rect) {
            DrawGridCell(grid, painter, col, row, rect);
        });
        grid->OnKeyDown = [this, grid](int key, Qt::KeyboardModifiers modifiers) {
            DrawGridKKeyDown(grid, key, modifiers);
        };
    }
    for (TDrawGrid* grid : {k, emissions})
        grid->SetDrawOver([this, grid](QPainter& painter) { DrawBall(grid, painter); });
    // onEnter turns a member edit function into a key-press handler that fires only on carriage
    // return, so Enter opens the same dialog as a double click.
    const auto onEnter = [](void (TFormConfig::*edit)(), TFormConfig* window) {
        return [window, edit](QChar key) {
            if (key == u'\r')
                (window->*edit)();
        };
    };
    k->OnKeyPress = onEnter(&TFormConfig::EditKMapCells, this);
    emissions->OnKeyPress = onEnter(&TFormConfig::EditEmissionThresholds, this);
    gas->OnKeyPress = onEnter(&TFormConfig::EditGasTempCorrections, this);
    reducer->OnKeyPress = onEnter(&TFormConfig::EditReducerTempCorrections, this);
    split->OnKeyPress = onEnter(&TFormConfig::EditSplitFuelCells, this);
    // The K and emissions grids pass the click point so that a header click can open a breakpoint
    // editor; the other three grids always edit their selection.
    k->OnDblClick = [this](const QPoint& point) { DrawGridKDblClick(point); };
    emissions->OnDblClick = [this](const QPoint& point) { DrawGridEmissioniDblClick(point); };
    gas->OnDblClick = [this](const QPoint&) { EditGasTempCorrections(); };
    reducer->OnDblClick = [this](const QPoint&) { EditReducerTempCorrections(); };
    split->OnDblClick = [this](const QPoint&) { EditSplitFuelCells(); };
    // The checkbox is found by object name; if the tab has no such child, the click handler is
    // simply not connected.
    if (auto* check = TabBenzina->findChild<QCheckBox*>(QStringLiteral("CheckSplitFuel")))
        connect(check, &QCheckBox::clicked, this, &TFormConfig::CheckSplitFuelClick);
}

// Matches by pointer identity, and any other grid yields nullptr, so callers must check the
// result.
TMapGridRules* TFormConfig::RulesOf(const TDrawGrid* grid) const
{
    if (grid == TabKCoefficienti->DrawGridK)
        return KMapRules.get();
    if (grid == TabLambda->DrawGridEmissioni)
        return EmissionRules.get();
    if (grid == TabCorrezioni->DrawGridTempGas)
        return GasTempRules.get();
    if (grid == TabCorrezioni->DrawGridTempRid)
        return ReducerTempRules.get();
    if (grid == TabBenzina->DrawGridSplitFuel)
        return SplitFuelRules.get();
    return nullptr;
}

// ---- Edits through the cell dialog

void TFormConfig::EditGrid(TDrawGrid* grid, TMapGridRules& rules)
{
    const auto request = rules.Request(*grid);
    // With no request from the rules for the current selection, no dialog opens.
    if (!request)
        return;
    int mode = request->Mode;
    double value = request->Value;
    FormModificaMappa->GroupModalita->setEnabled(true);
    if (request->Real) {
        FormModificaMappa->ExecuteReal(value, mode);
    } else {
        // Integer cells go through the dialog as an int bounded to the int32 range, and value then
        // takes typed, so Apply receives a whole number.
        int typed = TMapEdit::ClampTrunc(value, INT32_MIN, INT32_MAX);
        FormModificaMappa->ExecuteInteger(typed, mode);
        value = typed;
    }
    // A cancelled dialog changes nothing and leaves the timer as it was.
    if (FormModificaMappa->result() != QDialog::Accepted)
        return;
    TBusyCursor busy;
    // The timer is restarted afterwards only if it was running before, so an edit never starts a
    // stopped timer.
    const bool ticking = TimerDati->isActive();
    TimerDati->stop();
    repaint();
    // The snapshot is taken before Apply, so undo returns the map to its state before this edit;
    // only K map edits are undoable.
    if (&rules == KMapRules.get())
        PushUndoSnapshot();
    rules.Apply(*grid, mode, value);
    if (&rules == KMapRules.get())
        UpdateKMapColourRange();
    grid->update();
    if (ticking)
        TimerDati->start();
}

void TFormConfig::EditKMapCells()
{
    EditGrid(TabKCoefficienti->DrawGridK, *KMapRules);
}

void TFormConfig::EditEmissionThresholds()
{
    EditGrid(TabLambda->DrawGridEmissioni, *EmissionRules);
}

void TFormConfig::EditGasTempCorrections()
{
    EditGrid(TabCorrezioni->DrawGridTempGas, *GasTempRules);
}

void TFormConfig::EditReducerTempCorrections()
{
    EditGrid(TabCorrezioni->DrawGridTempRid, *ReducerTempRules);
}

void TFormConfig::EditSplitFuelCells()
{
    EditGrid(TabBenzina->DrawGridSplitFuel, *SplitFuelRules);
}

void TFormConfig::UpdateKMapColourRange()
{
    KMapRules->UpdateColourRange();
}

// ---- Grid events

void TFormConfig::DrawGridKDblClick(const QPoint& point)
{
    TDrawGrid* grid = TabKCoefficienti->DrawGridK;
    int col = 0;
    int row = 0;
    // Points outside the cells and the top-left corner are ignored, an inner cell edits the
    // selection, and a header cell opens the breakpoint editor.
    if (!grid->MouseToCell(point, col, row) || (col == 0 && row == 0))
        return;
    if (col > 0 && row > 0) {
        EditKMapCells();
        return;
    }
    {
        // The editor lives in its own block, so it is destroyed before the bounds and the colour
        // range are recomputed from what it changed.
        TFormCentriCelleK editor(this);
        editor.exec();
    }
    ComputeKMapBounds();
    UpdateKMapColourRange();
    grid->update();
}

void TFormConfig::DrawGridEmissioniDblClick(const QPoint& point)
{
    TDrawGrid* grid = TabLambda->DrawGridEmissioni;
    int col = 0;
    int row = 0;
    if (!grid->MouseToCell(point, col, row) || (col == 0 && row == 0))
        return;
    if (col > 0 && row > 0) {
        EditEmissionThresholds();
        return;
    }
    {
        TFormCentriCelle editor(this);
        editor.exec();
    }
    ComputeEmissionBounds();
    grid->update();
}

// Up on the first row or Down on the last, without Shift, leaves the grid for the neighbouring
// tab stop among the grid's siblings (the search wraps around the window's tab order).
void TFormConfig::DrawGridKKeyDown(TDrawGrid* grid, int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ShiftModifier)
        return;
    // The first editable row is the one at index FixedRows(); on a grid with one fixed row that is
    // row 1.
    const bool up = key == Qt::Key_Up && grid->Row() == grid->FixedRows();
    const bool down = key == Qt::Key_Down && grid->Row() == grid->RowCount() - 1;
    if (!up && !down)
        return;
    QWidget* parent = grid->parentWidget();
    QWidget* next = grid;
    // The walk stops at the first sibling that is visible, enabled and takes tab focus; if it
    // comes back round to the grid, focus does not move.
    do {
        next = up ? next->previousInFocusChain() : next->nextInFocusChain();
        if (next->parentWidget() == parent && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
    } while (next && next != grid);
}

// ---- K map: undo, copy and paste

void TFormConfig::PushUndoSnapshot()
{
    // Snapshots are kept newest first: inserting at the front pairs with undo restoring and
    // erasing the front.
    UndoSnapshots.insert(UndoSnapshots.begin(), KMapRules->Snapshot());
}

void TFormConfig::MenuUndoValueClick()
{
    // Each undo consumes one snapshot, so repeated undos step back through earlier edits, and undo
    // with an empty list does nothing.
    if (UndoSnapshots.empty())
        return;
    KMapRules->Restore(UndoSnapshots.front());
    UndoSnapshots.erase(UndoSnapshots.begin());
    UpdateKMapColourRange();
    TabKCoefficienti->DrawGridK->update();
}

void TFormConfig::MenuCopiaTaraturaClick()
{
    const TDrawGrid::TGridRect s = TabKCoefficienti->DrawGridK->Selection();
    // A selection touching the header is not copied. Grid coordinates are one past map indices, so
    // Top 3 and Left 2 start at map row 2, column 1.
    if (s.Left < 1 || s.Top < 1)
        return;
    QGuiApplication::clipboard()->setText(KMapRules->CopyText(s.Top - 1, s.Left - 1, s.Bottom - 1, s.Right - 1));
}

void TFormConfig::MenuIncollaTaraturaClick()
{
    TDrawGrid* grid = TabKCoefficienti->DrawGridK;
    const std::vector<QString> lines = TMapEdit::ClipboardLines(QGuiApplication::clipboard()->text());
    if (lines.empty())
        return;
    // The width comes from the first clipboard line alone, and the height from the number of
    // lines.
    const int width = TMapEdit::ClipboardWidth(lines.front());
    const TDrawGrid::TGridRect s = grid->Selection();
    // A single selected cell acts as an anchor and never prompts. A larger selection of another
    // shape asks first, with No as the default, and on Yes still pastes from its top-left cell.
    const bool oneCell = s.Rows() == 1 && s.Columns() == 1;
    if (!oneCell && (s.Rows() != int(lines.size()) || s.Columns() != width)) {
        const QString question = StoredText(SizeQuestionText) + QStringLiteral("\n\n") + StoredText(ContinueText);
        if (ShowMessageBox(this, question, windowTitle(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    PushUndoSnapshot();
    const int r0 = s.Top - 1;
    const int c0 = s.Left - 1;
    KMapRules->Paste(lines, width, r0, c0);
    grid->update();
    // The selection becomes the pasted block: Top 3, Left 2 with 4 lines of width 5 gives r0 2 and
    // c0 1, and a selection from column 2, row 3 to column 6, row 6.
    grid->SetSelection({c0 + 1, r0 + 1, c0 + width, r0 + int(lines.size())});
    UpdateKMapColourRange();
    grid->update();
}

// ---- Map reset and calibration reload

void TFormConfig::ButtonAzzeraMappaClick()
{
    if (ShowMessageBox(this, StoredText(ResetMapQuestionText), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The reload leaves the data timer stopped; here it is restarted only after the bounds, grid
    // fit and colour range are redone.
    ReloadDefaultCalibration(TEcuSession::ReloadMapReset);
    ComputeKMapBounds();
    FitKMapGrid();
    UpdateKMapColourRange();
    TabKCoefficienti->DrawGridK->update();
    TimerDati->start();
}

TEcuSession::TReloadResult TFormConfig::ReloadDefaultCalibration(const TEcuSession::TReloadVariant& variant,
                                                                const std::function<void()>& before,
                                                                const std::function<void()>& after)
{
    // The timer is not restarted on return, so each caller decides when to restart it.
    TimerDati->stop();
    TBusyCursor busy;
    TEcuSession::TReloadResult result;
    {
        auto wait = std::make_unique<TFormAttesa>(this);
        FormAttesa = wait.get();
        wait->Label->setText(StoredText(WaitText));
        wait->SuffixText = QStringLiteral(" ") + StoredText(WaitSuffixText) + QStringLiteral(" ");
        const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
        // The window is centred horizontally and placed at three fifths of the screen height: on a
        // 1920 by 1040 area at the origin, a 400-pixel-wide window lands at x 760, y 624.
        wait->move(area.left() + (area.width() - wait->width()) / 2, area.top() + area.height() * 3 / 5);
        wait->show();
        wait->repaint();
        // forget is declared after wait, so it is destroyed first and clears FormAttesa before the
        // window it points to is deleted, and it does so also if the session call throws.
        struct TForget
        {
            ~TForget() { FormAttesa = nullptr; }
        } forget;
        result = Session.ReloadDefaultCalibration(variant, before, after);
    }
    raise();
    activateWindow();
    return result;
}

// ---- Split fuel

void TFormConfig::CheckSplitFuelClick()
{
    auto* check = TabBenzina->findChild<QCheckBox*>(QStringLiteral("CheckSplitFuel"));
    if (!check)
        return;
    // While controls are loading, the click only refreshes visibility: the flag is not written and
    // the notice is not shown.
    if (!LoadingControls) {
        StreamDati->SetOptionFlag2(SplitFuelOption, check->isChecked());
        if (check->isChecked())
            ShowMessageBox(this, StoredText(SplitFuelNoticeText), windowTitle(), MB_OK | MB_ICONINFORMATION);
    }
    // Visibility follows the flag as the stream holds it after the write, and a disabled checkbox
    // hides the grid and its labels whatever the flag says.
    const bool visible = StreamDati->GetOptionFlag2(SplitFuelOption) && check->isEnabled();
    TabBenzina->DrawGridSplitFuel->setVisible(visible);
    for (const char* name : {"LabelRifSplitFuel", "LabelCoeffSplitFuel"})
        if (auto* label = TabBenzina->findChild<QLabel*>(QLatin1String(name)))
            label->setVisible(visible);
    // The RPM label and edit also need the stream to report split-fuel RPM support.
    const bool rpm = visible && StreamDati->SplitFuelRpmSupported;
    for (const char* name : {"LabelRpmForSplitFuel", "EditRpmForSplitFuel"})
        if (auto* control = TabBenzina->findChild<QWidget*>(QLatin1String(name)))
            control->setVisible(rpm);
}
