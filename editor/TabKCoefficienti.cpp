/*
 * Builds the K-map page: a 13-by-13 grid, the bank-count panel, and one trim panel per bank,
 * filled by BankTrims. Several widgets are created hidden, among them the second bank's corrector
 * and the open-loop label.
 */
#include "TabKCoefficienti.h"

#include "DrawGrid.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

// Used for both the column and the row count, so the map is square at 13 by 13 cells.
constexpr int MapCells = 13;

// One bank's trims: the fast and slow corrector under their column captions, in percent.
void BankTrims(TPageBuilder& b, const char* fastCaption, const char* slowCaption, const char* trimCaption,
               QLabel*& fast, QLabel*& slow, const char* fastName, const char* slowName)
{
    auto* trims = new QWidget(b.Current());
    auto* grid = new QGridLayout(trims);
    grid->setContentsMargins(0, 0, 0, 0);
    // The trims form a two-row table. Row 0 holds the fast and slow captions over columns 1 and 2.
    // Row 1 holds the trim caption, the two values and a percent sign in column 3.
    grid->addWidget(TPageBuilder::NewLabel(trims, fastCaption), 0, 1, Qt::AlignRight);
    grid->addWidget(TPageBuilder::NewLabel(trims, slowCaption), 0, 2, Qt::AlignRight);
    grid->addWidget(TPageBuilder::NewLabel(trims, trimCaption), 1, 0);
    // Both values read n.d. until other code sets them.
    fast = TPageBuilder::NewLabel(trims, fastName, QStringLiteral("n.d."));
    slow = TPageBuilder::NewLabel(trims, slowName, QStringLiteral("n.d."));
    grid->addWidget(fast, 1, 1, Qt::AlignRight);
    grid->addWidget(slow, 1, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("%"), trims), 1, 3);
    // Stretch on column 0 pushes the captions and values to the right.
    grid->setColumnStretch(0, 1);
    b.Row(trims);
}

} // namespace

TTabKCoefficienti::TTabKCoefficienti(QWidget* owner)
    : TConfigPage(owner, "TabKCoefficienti", QStringLiteral("MAPPA"))
{
    TPageBuilder b(this);
    b.Panel("PanelMappaK", 0, {}, 2);
    DrawGridK = b.Row(new TDrawGrid(b.Current()), 1);
    DrawGridK->setObjectName(QStringLiteral("DrawGridK"));
    DrawGridK->SetColCount(MapCells);
    DrawGridK->SetRowCount(MapCells);
    DrawGridK->setMinimumHeight(260);
    // These labels are hidden and added to no layout, so they exist under their names as children
    // of the panel but take no room.
    for (const char* name : {"ImageRedBall", "ImageGreenBall"})
        TPageBuilder::NewLabel(b.Current(), name)->hide();

    b.Panel("PanelBanche", 0);
    ComboNumeroSonde = b.Combo("LabelNumeroSonde", "ComboNumeroSonde");
    // Index 0 means one probe and index 1 means two.
    ComboNumeroSonde->addItems({QStringLiteral("1"), QStringLiteral("2")});
    EditCorrBancata2 = b.Entry("LabelCorrBancata2", "EditCorrBancata2");
    LabelCorrBancata2 = b.Caption();
    LabelCorrBancata2->hide();
    EditCorrBancata2->hide();
    b.Label("LabelOpenLoop", QStringLiteral("OPEN LOOP"))->hide();

    PanelBancata1 = b.Panel("PanelBancata1", 1);
    b.Label("LabelBank1");
    // Bank 1 fills the fields ending in 0 and bank 2 the fields ending in 1, while the captions
    // use 1 and 2.
    BankTrims(b, "LabelCorrFast1", "LabelCorrSlow1", "LabelCorrBank1", LabCorrFast0, LabCorrSlow0, "LabCorrFast0",
              "LabCorrSlow0");
    PanelBancata2 = b.Panel("PanelBancata2", 1);
    b.Label("LabelBank2");
    BankTrims(b, "LabelCorrFast2", "LabelCorrSlow2", "LabelCorrBank2", LabCorrFast1, LabCorrSlow1, "LabCorrFast1",
              "LabCorrSlow1");
}
