// The configuration window's live panel and operating-point cursors: the 50 ms tick that polls the
// live frame, shows it in the panel and on the page in front, reads the petrol ECU's OBD block and
// the ECU's errors on their own schedule, and places the ball on the K map and the emission map
// and the live column of the temperature and split-fuel tables.
#include "FormConfig.h"

#include "ClickableLabel.h"
#include "Clock.h"
#include "ConfigTexts.h"
#include "DrawGrid.h"
#include "ImageButton.h"
#include "FormColors.h"
#include "LiveDisplay.h"
#include "LiveIndicators.h"
#include "MapGridRules.h"
#include "NumberFormat.h"
#include "NumericEdit.h"
#include "PageBuilder.h"
#include "ProgramImages.h"
#include "SensorCurves.h"
#include "Shape.h"
#include "StreamDati.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"
#include "TabCorrezioni.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "TabSensore.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <cstring>

namespace {

// TickCount runs from 0 up to this value and then starts again at 0.
constexpr unsigned LastTick = 100;
// Every sixth tick the OBD block is read even off the K and lambda pages, and the OBD info picture
// blinks on that same step.
constexpr unsigned BlinkTicks = 6;
// Errors are polled when TickCount is a multiple of 20: at 0, 20, 40, 60, 80 and 100 of each
// round.
constexpr unsigned ErrorPollTicks = 20;
// Pause in milliseconds taken before each OBD read and each error poll.
constexpr uint32_t PollPauseMs = 2;
// These two variables are loaded back into the high and low emulation entries once a lambda type's
// defaults have been applied.
constexpr int EmulationHighVariable = 71;
constexpr int EmulationLowVariable = 72;
// Element 1 of this indexed variable is the high rpm threshold that the petrol page compares the
// live rpm against.
constexpr int PetrolFunctionRpmVariable = 161;
constexpr int PetrolFunctionHighRpmIndex = 1;
// Below the threshold minus this margin the idle shape is lit. For example, a threshold of 3000
// rpm lights idle below 2500 and high from 2500 up.
constexpr unsigned PetrolIdleMarginRpm = 500;
// With this ECU type, no OBD data leaves the KO picture hidden.
constexpr int EcuTypeWithoutLambda = 93;
// The OBD block is decoded for types 55 and 56, and for type 88 only at ECU level 3.
constexpr int ObdEcuTypes[] = {55, 56};
constexpr int ObdLevelEcuType = 88;
constexpr unsigned ObdEcuLevel = 3;
// InvalidateBall repaints a square of this side centred on the ball: 16 gives a half side of 8.
constexpr int BallSize = 16;
constexpr double BallOpacity = 0.75;  // the ball lets the digits written over it stand out
constexpr int CellTextPadding = 2;   // pixels left free on each side of a text shrunk to fit its cell
constexpr int MinCellTextPixels = 8; // the smallest font a cell's text shrinks to
// Reach beyond the outer breakpoints passed to TCursorAxis::Midpoints. The rpm axes pass true as
// the last argument, the time and pressure axes false.
constexpr double KMapRpmBeyond = 1000;
constexpr double KMapTimeBeyond = 2.5;
constexpr double EmissionRpmBeyond = 1000;
constexpr double EmissionPressureBeyond = 0.5;
// The emission and split-fuel axes have fixed point counts, while the K map takes its row and
// column counts from the data module.
constexpr int EmissionRpmPoints = 12;
constexpr int EmissionPressurePoints = 4;
constexpr int SplitFuelPoints = 10;

// OBD status block: validity bits of each bank, trims, oxygen voltages and the link state.

const QColor RealTimeColor(0xe8, 0xf1, 0xfa);
// Brush colours of the petrol page shapes: red for the active petrol function, yellow for petrol
// at high rpm, white when idle.
const QColor PetrolActive(Qt::red);
const QColor PetrolContribution(Qt::yellow);
const QColor ShapeIdle(Qt::white);

// The button takes the picture's exact size and keeps its place in the layout when hidden, so the
// panel does not reflow as buttons come and go.
QToolButton* PictureButton(QWidget* owner, const char* name)
{
    const QPixmap picture = ProgramImage(QLatin1String(name));
    QToolButton* button = NewImageButton(owner, QLatin1String(name), picture);
    button->setFixedSize(picture.size());
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

// ---- Form data

void TFormConfig::CreateLivePanel()
{
    PanelRealTime->setAutoFillBackground(true);
    PanelRealTime->setPalette(QPalette(RealTimeColor));
    // Each quantity takes one column of the grid: its caption on row 0 and its values on rows 1
    // and 2. The column counter is advanced after each quantity is placed.
    auto* grid = new QGridLayout(PanelRealTime);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(1);
    int column = 0;
    // The lambdas capture column by reference, so each places its widgets in the column current at
    // the time of the call.
    const auto placeCaption = [&](QLabel* label) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(label, 0, column);
    };
    const auto caption = [&](QLabel*& label, const char* name, const char* text) {
        label = LiveLabel(name, QString::fromUtf8(text));
        placeCaption(label);
    };
    // A value and its unit on a row of the present column.
    const auto value = [&](QLabel*& label, const char* name, const char* unit, int row) {
        // A value starts with the not-available text. Its minimum width fits "88,88" plus 2 px, so
        // changing digits do not resize the column.
        label = LiveLabel(name, TLiveDisplay::DesignNotAvailable());
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("88,88")) + 2);
        // The value and its unit share one stretched cell layout. UnitBeside in the K-map page
        // relies on this pairing to find the unit label of a value.
        auto* cell = new QHBoxLayout;
        cell->setSpacing(3);
        cell->addStretch();
        cell->addWidget(label);
        if (unit)
            cell->addWidget(new QLabel(QString::fromUtf8(unit), PanelRealTime));
        cell->addStretch();
        grid->addLayout(cell, row, column);
    };

    caption(LabelGplCng, "LabelGplCng", "GPL");
    // Row 1 of the first column holds the petrol and gas pictures and the fuel switch button.
    auto* fuel = new QHBoxLayout;
    ImagePetrolFuel = TPageBuilder::NewPicture(PanelRealTime, "ImagePetrolFuel");
    ImageGasFuel = TPageBuilder::NewPicture(PanelRealTime, "ImageGasFuel");
    ImageSwitch = PictureButton(PanelRealTime, "ImageSwitch");
    connect(ImageSwitch, &QToolButton::clicked, this, &TFormConfig::ImageSwitchClick);
    for (QWidget* w : {static_cast<QWidget*>(ImagePetrolFuel), static_cast<QWidget*>(ImageGasFuel),
                       static_cast<QWidget*>(ImageSwitch)})
        fuel->addWidget(w);
    grid->addLayout(fuel, 1, column);
    auto* level = new QHBoxLayout;
    level->setSpacing(1);
    ImageRiserva = TPageBuilder::NewPicture(PanelRealTime, "ImageRiserva");
    ImageUnQuarto = TPageBuilder::NewPicture(PanelRealTime, "ImageUnQuarto");
    ImageDueQuarti = TPageBuilder::NewPicture(PanelRealTime, "ImageDueQuarti");
    ImageTreQuarti = TPageBuilder::NewPicture(PanelRealTime, "ImageTreQuarti");
    ImageQuattroQuarti = TPageBuilder::NewPicture(PanelRealTime, "ImageQuattroQuarti");
    for (QLabel* bar : {ImageRiserva, ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti})
        level->addWidget(bar);
    // The five level bars span rows 2 and 3.
    grid->addLayout(level, 2, column, 2, 1);
    ++column;

    caption(LabelGiri, "LabelGiri", "Giri");
    value(LabGiri, "LabGiri", "rpm", 1);
    // CUTOFF starts hidden but keeps its space. Each tick shows it from the sfCutOff flag.
    LabCutoff = LiveLabel("LabCutoff", QStringLiteral("CUTOFF"));
    QSizePolicy keep = LabCutoff->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    LabCutoff->setSizePolicy(keep);
    LabCutoff->hide();
    grid->addWidget(LabCutoff, 2, column, Qt::AlignHCenter);
    ++column;
    caption(LabelLambda, "LabelLambda", "Lambda 1");
    value(LabLambda, "LabLambda", "V", 1);
    ++column;
    caption(LabelLambda2, "LabelLambda2", "Lambda 2");
    value(LabLambda2, "LabLambda2", "V", 1);
    // Both lambda captions fill their background, so the window colour set here, and later by
    // ShowProbeCaption, is visible.
    for (QLabel* probe : {LabelLambda, LabelLambda2}) {
        probe->setAutoFillBackground(true);
        TLiveIndicators::SetWindowColour(probe, Qt::white);
    }
    ++column;
    caption(LabelInj, "LabelInj", "Tinj GAS");
    value(LabApMot, "LabApMot", "ms", 1);
    value(LabApMot2, "LabApMot2", "ms", 2);
    ++column;
    caption(LabelInjBenz, "LabelInjBenz", "Tinj BENZ");
    value(LabApMotBenz, "LabApMotBenz", "ms", 1);
    value(LabApMot2Benz, "LabApMot2Benz", "ms", 2);
    ++column;
    caption(LabelPress, "LabelPress", "Press gas");
    value(LabPressione, "LabPressione", "bar", 1);
    ++column;
    caption(LabelPressColl, "LabelPressColl", "MAP");
    value(LabPressioneColl, "LabPressioneColl", "bar", 1);
    ++column;
    caption(LabelTempGas, "LabelTempGas", "Temp gas");
    value(LabTempGas, "LabTempGas", "°C", 1);
    ++column;
    caption(LabelTempRid, "LabelTempRid", "Temp acqua");
    value(LabTempRid, "LabTempRid", "°C", 1);
    ++column;
    caption(LabelCorrGas, "LabelCorrGas", "Adattatività");
    // The adaptivity value has no unit in its cell; its "%" sits below it on row 2.
    value(LabCorrGas, "LabCorrGas", nullptr, 1);
    LabUnitCorrGas = LiveLabel("LabUnitCorrGas", QStringLiteral("%"));
    grid->addWidget(LabUnitCorrGas, 2, column, Qt::AlignHCenter);
    ++column;
    // The caption is clickable and opens the diagnosis exactly as the error button does.
    auto* errorCaption = new TClickableLabel(QStringLiteral("Diagnosi"), PanelRealTime);
    errorCaption->setObjectName(QStringLiteral("LabelError"));
    connect(errorCaption, &TClickableLabel::clicked, this, &TFormConfig::ImageErrorClick);
    LabelError = errorCaption;
    placeCaption(LabelError);
    // The spot is fixed to the error picture's size and holds the error button and the no-error
    // picture in the same place. ShowErrorVerdict picks which one shows, starting from Unknown.
    auto* spot = new QWidget(PanelRealTime);
    spot->setFixedSize(ProgramImage(QStringLiteral("ImageError")).size());
    ImageError = PictureButton(spot, "ImageError");
    connect(ImageError, &QToolButton::clicked, this, &TFormConfig::ImageErrorClick);
    ImageNotError = TPageBuilder::NewPicture(spot, "ImageNotError");
    TLiveIndicators::ShowErrorVerdict(ImageError, ImageNotError, LabelError, TLiveIndicators::TErrorVerdict::Unknown);
    grid->addWidget(spot, 1, column, 2, 1, Qt::AlignHCenter | Qt::AlignTop);
    // Every column, the last one included, gets the same stretch.
    for (int c = 0; c <= column; ++c)
        grid->setColumnStretch(c, 1);
}

// The label is parented to the live panel and named, so findChild lookups by name reach it.
QLabel* TFormConfig::LiveLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text, PanelRealTime);
    label->setObjectName(QLatin1String(name));
    return label;
}

// ---- The tick

void TFormConfig::TimerDatiTimer()
{
    // While an ECU operation is under way the tick does nothing and the timer keeps running, so
    // the next tick tries again.
    if (StreamDati->EcuOperationUnderWay())
        return;
    // The timer is stopped for the whole body and restarted only while Open is set, so ticks
    // cannot overlap and polling ends once the window closes.
    TimerDati->stop();
    // The data module's I/O step runs first. Decoding follows, and every display step after it
    // reads the decoded Live.
    StreamDati->TimerIOTimer();
    DecodeLiveFrame();
    ShowLiveValues();
    ShowLambdaLabels();
    LabCutoff->setVisible(Live.StateFlags & TLiveFrame::sfCutOff);
    ShowFuelAndLevel();
    ServeLambdaDefaults();
    UpdateFrontPage();
    // The K and lambda pages show OBD trims, so they read the block on every tick; other pages
    // read it only every sixth tick.
    QWidget* front = PageControl->currentWidget();
    if (front == TabKCoefficienti || front == TabLambda || TickCount % BlinkTicks == 0)
        ReadObdBlock();
    if (TickCount % ErrorPollTicks == 0)
        PollErrors();
    // Example: after tick 100 the counter goes back to 0 instead of reaching 101.
    TickCount = TickCount < LastTick ? TickCount + 1 : 0;
    if (Open)
        TimerDati->start();
}

void TFormConfig::DecodeLiveFrame()
{
    Live.Decode(StreamDati->GetLiveFrame(), *StreamDati);
}

void TFormConfig::ShowLiveValues()
{
    TLiveIndicators::ShowValues({LabGiri, LabApMot, LabApMotBenz, LabApMot2, LabApMot2Benz, LabLambda, LabLambda2,
                                 LabPressione, LabPressioneColl, LabCorrGas, LabTempGas, LabTempRid},
                                Live, *StreamDati, TextNotAvailable);
    // The fuel level is also shown as a plain number on the sensor page.
    TabSensore->LabLivello->setText(QString::number(Live.Level));
}

void TFormConfig::ShowLambdaLabels()
{
    const bool connected = Session.IsConnected();
    // Each probe caption depends on the connection state as well as on the decoded frame.
    TLiveIndicators::ShowProbeCaption(LabelLambda, Live.ProbeCaption(*StreamDati, 1, connected));
    TLiveIndicators::ShowProbeCaption(LabelLambda2, Live.ProbeCaption(*StreamDati, 2, connected));
}

void TFormConfig::ShowFuelAndLevel()
{
    // TickCount is passed to FuelSymbols along with the state flags.
    TLiveIndicators::ShowFuel(ImagePetrolFuel, ImageGasFuel, TLiveDisplay::FuelSymbols(Live.StateFlags, TickCount));
    TLiveIndicators::ShowLevel({ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti}, ImageRiserva,
                               Live.LevelLamps(*StreamDati));
}

// A lambda-type change completes on the first tick after the ECU restarted.
void TFormConfig::ServeLambdaDefaults()
{
    // The flag is set by ComboTipoLambdaKeyPress. The first tick after it applies the type's
    // defaults, drops the grey pending palette, loads the two entries and clears the flag, so the
    // work runs once per type change.
    if (!LambdaDefaultsPending)
        return;
    StreamDati->ApplyLambdaTypeDefaults();
    for (TNumericEdit* entry : {TabLambda->EditLivEmulAlto, TabLambda->EditLivEmulBasso})
        entry->setPalette(QPalette());
    TabLambda->EditLivEmulAlto->SetValue(StreamDati->GetVariable(EmulationHighVariable));
    TabLambda->EditLivEmulBasso->SetValue(StreamDati->GetVariable(EmulationLowVariable));
    LambdaDefaultsPending = false;
}

// Only the page in front gets its cursor, column or shape updated on a tick.
void TFormConfig::UpdateFrontPage()
{
    QWidget* front = PageControl->currentWidget();
    if (front == TabKCoefficienti) {
        UpdateKMapCursor();
    } else if (front == TabCorrezioni) {
        UpdateGasTempColumn();
        UpdateReducerTempColumn();
    } else if (front == TabLambda) {
        UpdateEmissionCursor();
    } else if (front == TabAutoTar) {
        TabAutoTar->ShapeArricchimentoOn->setVisible(Live.FunctionFlags & TLiveFrame::ffEnrichment);
    } else if (front == TabBenzina) {
        // On the petrol page both shapes are white unless a flag lights one. With the petrol
        // function flag, rpm decides which shape turns red. Otherwise the high-rpm flag turns only
        // the high shape yellow.
        QColor idle = ShapeIdle;
        QColor high = ShapeIdle;
        if (Live.FunctionFlags & TLiveFrame::ffPetrolFunction) {
            const double highRpm = StreamDati->GetVariableIndexed(PetrolFunctionRpmVariable, PetrolFunctionHighRpmIndex);
            (Live.Rpm < highRpm - PetrolIdleMarginRpm ? idle : high) = PetrolActive;
        } else if (Live.FunctionFlags & TLiveFrame::ffPetrolHighRpm) {
            high = PetrolContribution;
        }
        TabBenzina->ShapeBenzinaMin->SetBrushColor(idle);
        TabBenzina->ShapeBenzinaAlti->SetBrushColor(high);
        UpdateSplitFuelColumn();
    }
}

// ---- OBD block and errors

void TFormConfig::ReadObdBlock()
{
    // The block is cleared before each read, so offline it does not keep the values of an earlier
    // read.
    Obd = {};
    Sleep(PollPauseMs);
    const bool connected = Session.IsConnected();
    if (connected)
        Session.ReadObdStatus(Obd.Bytes.data(), TObdStatusBlock::Capacity);

    TTabAutoTar* a = TabAutoTar;
    const int type = StreamDati->EcuType;
    const bool obdEcu = std::find(std::begin(ObdEcuTypes), std::end(ObdEcuTypes), type) != std::end(ObdEcuTypes) ||
                        (type == ObdLevelEcuType && StreamDati->GetEcuLevel() == ObdEcuLevel);
    // The OBD pictures are decoded only for an OBD-capable ECU that is connected.
    if (obdEcu && connected) {
        const uint8_t state = Obd.State();
        // An error state hides the info, OK and KO pictures and shows only the error picture.
        if (state & TObdStatusBlock::osError) {
            for (QLabel* picture : {a->ImageObdInfo, a->ImageObdOk, a->ImageObdKo})
                picture->hide();
            a->ImageObdError->show();
        } else {
            // With the link up the info picture is hidden. With it down, the picture toggles
            // whenever TickCount is a multiple of six, which makes it blink.
            if (state & TObdStatusBlock::osLinkUp)
                a->ImageObdInfo->hide();
            else if (TickCount % BlinkTicks == 0)
                a->ImageObdInfo->setVisible(a->ImageObdInfo->isHidden());
            // OK and KO both need the link up; the good bit chooses between them.
            a->ImageObdOk->setVisible((state & TObdStatusBlock::osLinkUp) && (state & TObdStatusBlock::osGood));
            a->ImageObdKo->setVisible((state & TObdStatusBlock::osLinkUp) && !(state & TObdStatusBlock::osGood));
            a->ImageObdError->hide();
        }
    } else {
        // Here only the KO picture changes, and it is shown unless the ECU is type 93. The info,
        // OK and error pictures keep their last state.
        a->ImageObdKo->setVisible(type != EcuTypeWithoutLambda);
    }

    // A valid trim is written fixed at width 8 with the given decimals; one without its validity
    // bit shows the not-available text.
    const auto trim = [this](QLabel* label, bool valid, double value, int decimals) {
        label->setText(valid ? TNumberFormat::Fixed(value, 8, decimals) : TextNotAvailable);
    };
    TTabKCoefficienti* k = TabKCoefficienti;
    using B = TObdStatusBlock;
    const uint8_t bank1 = Obd.Validity(1);
    const uint8_t bank2 = Obd.Validity(2);
    trim(k->LabCorrSlow0, bank1 & B::vbSlowTrim, Obd.SlowTrim(1), 1);
    trim(k->LabCorrFast0, bank1 & B::vbFastTrim, Obd.FastTrim(1), 1);
    trim(TabLambda->LabOxigen0, bank1 & B::vbOxygen, Obd.OxygenVolts(1), 2);
    trim(k->LabCorrSlow1, bank2 & B::vbSlowTrim, Obd.SlowTrim(2), 1);
    trim(k->LabCorrFast1, bank2 & B::vbFastTrim, Obd.FastTrim(2), 1);
    trim(TabLambda->LabOxigen1, bank2 & B::vbOxygen, Obd.OxygenVolts(2), 2);
    // The second bank's three labels are enabled if any of its three validity bits is set.
    const bool secondBank = bank2 & (B::vbFastTrim | B::vbSlowTrim | B::vbOxygen);
    for (QLabel* label : {k->LabCorrSlow1, k->LabCorrFast1, TabLambda->LabOxigen1})
        label->setEnabled(secondBank);
}

void TFormConfig::PollErrors()
{
    // The pause comes before the error read, as in ReadObdBlock.
    Sleep(PollPauseMs);
    TLiveIndicators::ShowErrorVerdict(ImageError, ImageNotError, LabelError,
                                      TLiveIndicators::ReadErrorVerdict(*StreamDati, Session.IsConnected()));
}

// ---- Bounds and cursors

void TFormConfig::ComputeKMapBounds()
{
    // Axis lengths come from the data module, so the bounds follow the loaded map.
    // TabKCoefficientiShow recomputes them each time the page is shown.
    std::vector<double> rpm;
    for (int i = 0; i < StreamDati->GetKMapColumns(); ++i)
        rpm.push_back(StreamDati->GetKMapRpmAxis(i));
    std::vector<double> times;
    for (int i = 0; i < StreamDati->GetKMapRows(); ++i)
        times.push_back(StreamDati->GetKMapTinjAxis(i));
    KMapRpmAxis = TCursorAxis::Midpoints(std::move(rpm), KMapRpmBeyond, true);
    KMapTimeAxis = TCursorAxis::Midpoints(std::move(times), KMapTimeBeyond, false);
}

// TabLambdaShow recomputes these bounds each time the page is shown.
void TFormConfig::ComputeEmissionBounds()
{
    std::vector<double> rpm;
    for (unsigned i = 0; i < EmissionRpmPoints; ++i)
        rpm.push_back(StreamDati->GetEmissionRpmAxis(i));
    std::vector<double> pressures;
    for (unsigned i = 0; i < EmissionPressurePoints; ++i)
        pressures.push_back(StreamDati->GetEmissionPressureAxis(i));
    EmissionRpmAxis = TCursorAxis::Midpoints(std::move(rpm), EmissionRpmBeyond, true);
    EmissionPressureAxis = TCursorAxis::Midpoints(std::move(pressures), EmissionPressureBeyond, false);
}

// UpdateSplitFuelColumn counts the live pressure against these pair midpoints.
void TFormConfig::ComputeSplitFuelBounds()
{
    std::vector<double> points;
    for (unsigned i = 0; i < SplitFuelPoints; ++i)
        points.push_back(StreamDati->GetSplitFuelAxis(i));
    SplitFuelBounds = TCursorAxis::PairMidpoints(points);
}

namespace {

// Repaints the square under the ball around a point, without erasing.
void InvalidateBall(TDrawGrid* grid, int x, int y)
{
    // Example: a ball at (100, 50) repaints the rectangle from (92, 42), 16 by 16.
    const int r = BallSize / 2;
    grid->update(QRect(x - r, y - r, 2 * r, 2 * r));
}

} // namespace

// Moves the ball to the operating point on a map grid, repainting its old and new square.
void TFormConfig::MoveBall(TDrawGrid* grid, const TCursorAxis& columns, double x, const TCursorAxis& rows, double y)
{
    // The old square is repainted first. If the point falls outside the axes, CursorX and CursorY
    // stay put and the ball is drawn where it was.
    InvalidateBall(grid, CursorX, CursorY);
    const TCursorPlacement at =
        PlaceCursor(columns, x, rows, y, [grid](int col, int row) { return grid->CellRect(col + 1, row + 1); });
    if (at.Column < 0 || at.Row < 0)
        return;
    CursorX = at.X;
    CursorY = at.Y;
    InvalidateBall(grid, CursorX, CursorY);
}

// Unchanged inputs redraw the ball only on every 51st tick.
void TFormConfig::UpdateKMapCursor()
{
    const double time = Live.PetrolTime1;
    // While rpm and time stay the same the counter climbs. When it reaches KMapRedrawTicks the
    // ball is placed again and the counter is reset; any change places it at once.
    if (Live.Rpm == KMapCursorRpm && time == KMapCursorTime) {
        if (KMapRedrawCount++ < KMapRedrawTicks)
            return;
    }
    KMapCursorRpm = Live.Rpm;
    KMapCursorTime = time;
    KMapRedrawCount = 0;
    MoveBall(TabKCoefficienti->DrawGridK, KMapRpmAxis, Live.Rpm, KMapTimeAxis, time);
}

void TFormConfig::UpdateEmissionCursor()
{
    const double time = Live.PetrolTime1;
    // Unlike the K map there is no periodic redraw: the ball moves only when rpm, manifold
    // pressure or petrol time changes.
    if (Live.Rpm == EmissionCursorRpm && Live.ManifoldPressure == EmissionCursorPressure && time == EmissionCursorTime)
        return;
    EmissionCursorRpm = Live.Rpm;
    EmissionCursorPressure = Live.ManifoldPressure;
    EmissionCursorTime = time;
    // Manifold pressure is scaled by 0.01 to the axis: a raw 100 is placed at 1.0.
    MoveBall(TabLambda->DrawGridEmissioni, EmissionRpmAxis, Live.Rpm, EmissionPressureAxis, Live.ManifoldPressure * 0.01);
}

namespace {

// The live column of a temperature table, and the header cells to repaint when it moved.
void MoveTemperatureColumn(TDrawGrid* grid, uint8_t raw, uint8_t& lastRaw, int& column, double (*degreesFromRaw)(int),
                           int (TStreamDati::*point)(unsigned) const)
{
    // An unchanged raw reading skips all work. A new reading is converted to degrees and located
    // among the table's points, which are read afresh so edited breakpoints count.
    if (raw == lastRaw)
        return;
    lastRaw = raw;
    const int old = column;
    std::array<int, TCursorAxis::TemperaturePoints> points{};
    for (unsigned i = 0; i < points.size(); ++i)
        points[i] = (StreamDati->*point)(i);
    column = TCursorAxis::TemperatureColumn(static_cast<int>(degreesFromRaw(raw)), points);
    // Only the header cells in row 0 of the old and new column are repainted, and only if the
    // column actually moved.
    if (column == old)
        return;
    grid->update(grid->CellRect(old, 0));
    grid->update(grid->CellRect(column, 0));
}

} // namespace

void TFormConfig::UpdateGasTempColumn()
{
    // The gas and reducer tables keep separate last readings and columns, so each moves on its
    // own.
    MoveTemperatureColumn(TabCorrezioni->DrawGridTempGas, Live.GasTemp, GasTempColumnRaw, GasTempColumn, GasTempFromRaw,
                          &TStreamDati::GetGasTempCorrectionPoint);
}

void TFormConfig::UpdateReducerTempColumn()
{
    MoveTemperatureColumn(TabCorrezioni->DrawGridTempRid, Live.ReducerTemp, ReducerTempColumnRaw, ReducerTempColumn,
                          ReducerTempFromRaw, &TStreamDati::GetReducerTempCorrectionPoint);
}

void TFormConfig::UpdateSplitFuelColumn()
{
    // The column is the number of bounds at or below the sum of gas and manifold pressure, scaled
    // by 0.01. Example: gas 150 and MAP 100 give 2.5.
    if (Live.GasPressure == SplitFuelGasPressure && Live.ManifoldPressure == SplitFuelMapPressure)
        return;
    SplitFuelGasPressure = Live.GasPressure;
    SplitFuelMapPressure = Live.ManifoldPressure;
    const int old = SplitFuelColumn;
    SplitFuelColumn = TCursorAxis::CountAtOrBelow(SplitFuelBounds, (Live.GasPressure + Live.ManifoldPressure) * 0.01);
    if (SplitFuelColumn == old)
        return;
    TDrawGrid* grid = TabBenzina->DrawGridSplitFuel;
    grid->update(grid->CellRect(old, 0));
    grid->update(grid->CellRect(SplitFuelColumn, 0));
}

// ---- Grid drawing: the values in memory, the breakpoints on a header colour, the live column
// and the operating-point ball.

namespace {

// The cell's text, in a smaller font where the grid's own would run past the cell, so that a
// long header ("MAP/rpm") is read whole.
void DrawCellText(QPainter& painter, const TCellLook& look, const QRect& rect)
{
    // The right margin is taken off the cell, then 2 px padding on each side. The font shrinks one
    // pixel at a time until the text fits or it reaches 8 px. A font sized in points reports a
    // pixel size of -1 and is left as it is.
    const QRect box = rect.adjusted(0, 0, -look.RightMargin, 0);
    const int room = box.width() - 2 * CellTextPadding;
    QFont font = painter.font();
    while (font.pixelSize() > MinCellTextPixels && QFontMetrics(font).horizontalAdvance(look.Text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(look.Ink);
    painter.drawText(box, look.Align, look.Text);
}

} // namespace

void TFormConfig::DrawGridCell(TDrawGrid* grid, QPainter& painter, int col, int row, const QRect& rect)
{
    // A grid without rules gets no fill and no text.
    TMapGridRules* rules = RulesOf(grid);
    if (!rules)
        return;
    // The look depends on whether the grid is the active control, as well as on the cell.
    const TCellLook look = rules->Look(*grid, col, row, grid->IsActiveControl());
    painter.fillRect(rect, look.Fill);
    DrawCellText(painter, look, rect);
}

// The ball over the page in front's map, unless it would start inside the header corner (before
// the first live frame).
void TFormConfig::DrawBall(TDrawGrid* grid, QPainter& painter)
{
    // Each grid draws the ball only while its own page is in front.
    const bool front = (grid == TabKCoefficienti->DrawGridK && PageControl->currentWidget() == TabKCoefficienti) ||
                       (grid == TabLambda->DrawGridEmissioni && PageControl->currentWidget() == TabLambda);
    if (!front)
        return;
    // The ball is green while on gas and red otherwise.
    const QPixmap ball =
        ProgramImage((Live.StateFlags & TLiveFrame::sfOnGas) ? QStringLiteral("ImageGreenBall") : QStringLiteral("ImageRedBall"));
    const QRect corner = grid->CellRect(0, 0);
    // Example: a 60 by 20 corner with a 16 px ball skips drawing while CursorX is at most 68 and
    // CursorY at most 28.
    if (corner.width() >= CursorX - ball.width() / 2 && corner.height() >= CursorY - ball.height() / 2)
        return;
    const QRect area(CursorX - ball.width() / 2, CursorY - ball.height() / 2, ball.width(), ball.height());
    // Opacity is reset to 1 after the ball, so later painting is not translucent.
    painter.setOpacity(BallOpacity);
    painter.drawPixmap(area.topLeft(), ball);
    painter.setOpacity(1);
    // The values under the ball are written again over it: it hides no digit.
    TMapGridRules* rules = RulesOf(grid);
    // Each cell the ball overlaps has its text drawn again, clipped to the overlap. save and
    // restore keep that clip and the font set by DrawCellText from reaching later painting.
    for (int row = 0; row < grid->RowCount(); ++row)
        for (int col = 0; col < grid->ColCount(); ++col) {
            const QRect cell = grid->CellRect(col, row);
            if (!cell.intersects(area))
                continue;
            painter.save();
            painter.setClipRect(cell & area);
            DrawCellText(painter, rules->Look(*grid, col, row, grid->IsActiveControl()), cell);
            painter.restore();
        }
}
