/*
 * Lays out a configuration page as a grid of titled panels, each panel a grid of rows of its own.
 * Panel closes the previous panel and opens a group box at the foot of the columns it spans; the
 * row methods after it append to that box and advance PanelRows. ColumnRows keeps the next free
 * page-grid row of each of the three columns. The destructor closes the last panel and puts the
 * spare height below the tallest column, so the builder must outlive every call, and Panel must
 * come before the first row method because they all use PanelGrid.
 */
#include "PageBuilder.h"

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "ProgramImages.h"
#include "Shape.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int EntryWidth = 72;
constexpr int UnitRoom = 44; // the entry's unit label stands in it
constexpr int LampSize = 14;
// The panel-grid column that takes all spare width: full rows span columns 0 to 3, and lamps sit
// in this column.
constexpr int SpareColumn = 3;

// Sets the object name that controls are looked up by and hands back the same pointer with its own
// type, so creating and naming fit in one expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TPageBuilder::TPageBuilder(QWidget* page) : FPage(page), PageGrid(new QGridLayout(page))
{
    PageGrid->setContentsMargins(8, 8, 8, 8);
    PageGrid->setSpacing(8);
}

TPageBuilder::~TPageBuilder()
{
    // Closing the last panel here gives it the same filler row that earlier panels got when the
    // next Panel call closed them.
    FinishPanel();
    // The spare height goes below the panels.
    PageGrid->setRowStretch(*std::max_element(std::begin(ColumnRows), std::end(ColumnRows)), 1);
}

QWidget* TPageBuilder::Current() const
{
    // Before the first Panel call, new controls are parented to the page itself.
    return FPanel ? static_cast<QWidget*>(FPanel) : FPage;
}

// A panel taller than its rows keeps them at its top, unless a row takes the spare height.
void TPageBuilder::FinishPanel()
{
    // A panel with a stretched row needs no filler; otherwise the empty row one past the last
    // takes the extra height.
    if (PanelGrid && !PanelStretched)
        PanelGrid->setRowStretch(PanelRows, 1);
}

QGroupBox* TPageBuilder::Panel(const char* name, int column, const QString& title, int columnSpan)
{
    FinishPanel();
    FPanel = Named(new QGroupBox(title, FPage), name);
    PanelGrid = new QGridLayout(FPanel);
    PanelGrid->setHorizontalSpacing(6);
    PanelGrid->setVerticalSpacing(4);
    // Captions, controls and units keep together at the left; the spare width goes after them.
    PanelGrid->setColumnStretch(SpareColumn, 1);
    PanelRows = 0;
    PanelStretched = false;
    int row = 0;
    // The panel goes below the lowest panel of any column it spans. With ColumnRows {2, 1, 0}, a
    // panel at column 0 with span 2 lands in row 2 and sets both to 3, leaving row 1 of column 1
    // empty; column + columnSpan must not exceed 3.
    for (int c = column; c < column + columnSpan; ++c)
        row = std::max(row, ColumnRows[c]);
    PageGrid->addWidget(FPanel, row, column, 1, columnSpan);
    for (int c = column; c < column + columnSpan; ++c)
        ColumnRows[c] = row + 1;
    // Only the first spanned column is stretched, and every column that starts a panel gets
    // stretch 1.
    PageGrid->setColumnStretch(column, 1);
    return FPanel;
}

void TPageBuilder::AddRow(QWidget* widget, int stretch)
{
    PanelGrid->addWidget(widget, PanelRows, 0, 1, SpareColumn + 1);
    if (stretch) {
        PanelGrid->setRowStretch(PanelRows, stretch);
        // Recorded so that FinishPanel adds no filler row of its own.
        PanelStretched = true;
    }
    ++PanelRows;
}

void TPageBuilder::AddPair(QLabel* caption, QWidget* control, bool unitRoom)
{
    LastCaption = caption;
    PanelGrid->addWidget(caption, PanelRows, 0);
    PanelGrid->addWidget(control, PanelRows, 1);
    // Only entries ask for this room, but once set the minimum holds for the panel's whole column
    // 2, lists included.
    if (unitRoom)
        PanelGrid->setColumnMinimumWidth(2, UnitRoom);
    ++PanelRows;
}

QLabel* TPageBuilder::Label(const char* name, const QString& text)
{
    auto* label = Named(new QLabel(text, Current()), name);
    label->setWordWrap(true);
    AddRow(label, 0);
    return label;
}

QLabel* TPageBuilder::NewLabel(QWidget* owner, const char* name, const QString& text)
{
    return Named(new QLabel(text, owner), name);
}

QLabel* TPageBuilder::NewPicture(QWidget* owner, const char* name)
{
    QLabel* picture = NewLabel(owner, name);
    picture->setPixmap(ProgramImage(QLatin1String(name)));
    picture->setFixedSize(picture->pixmap().size());
    QSizePolicy policy = picture->sizePolicy();
    // Keeping its size while hidden stops neighbouring widgets from shifting as pictures are shown
    // and hidden.
    policy.setRetainSizeWhenHidden(true);
    picture->setSizePolicy(policy);
    picture->hide();
    return picture;
}

TNumericEdit* TPageBuilder::NewEntry(QWidget* owner, const char* name)
{
    auto* entry = Named(new TNumericEdit(owner), name);
    entry->setFixedWidth(EntryWidth);
    entry->SetUseUnitLabel(true);
    QPalette palette = entry->UnitLabel()->palette();
    // The unit label's text is forced to black, whatever palette the entry passes on to it.
    palette.setColor(QPalette::WindowText, Qt::black);
    entry->UnitLabel()->setPalette(palette);
    return entry;
}

TNumericEdit* TPageBuilder::Entry(const char* caption, const char* name, const QString& captionText)
{
    auto* label = Named(new QLabel(captionText, Current()), caption);
    TNumericEdit* entry = NewEntry(Current(), name);
    AddPair(label, entry, true);
    return entry;
}

TKeyComboBox* TPageBuilder::Combo(const char* caption, const char* name, const QString& captionText)
{
    auto* label = Named(new QLabel(captionText, Current()), caption);
    auto* combo = Named(new TKeyComboBox(Current()), name);
    // At least 144 pixels wide, and it grows to fit its longest item.
    combo->setMinimumWidth(EntryWidth * 2);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    AddPair(label, combo, false);
    return combo;
}

QCheckBox* TPageBuilder::Check(const char* name, const QString& text)
{
    return Row(Named(new QCheckBox(text, Current()), name));
}

QRadioButton* TPageBuilder::Radio(const char* name, const QString& text)
{
    return Row(Named(new QRadioButton(text, Current()), name));
}

QPushButton* TPageBuilder::Button(const char* name, const QString& text)
{
    auto* button = Named(new QPushButton(text, Current()), name);
    // A button takes only column 0 and is left aligned, so it keeps its natural width instead of
    // stretching across the panel.
    PanelGrid->addWidget(button, PanelRows++, 0, 1, 1, Qt::AlignLeft);
    return button;
}

TShape* TPageBuilder::Lamp(const char* name, const QColor& colour)
{
    auto* lamp = Named(new TShape(Current()), name);
    lamp->setFixedSize(LampSize, LampSize);
    lamp->SetBrushColor(colour);
    lamp->SetPenColor(Qt::gray);
    // The lamp shares the last row in the spare column and does not advance PanelRows; before any
    // row exists it goes in row 0.
    PanelGrid->addWidget(lamp, std::max(0, PanelRows - 1), SpareColumn, Qt::AlignRight | Qt::AlignVCenter);
    return lamp;
}
