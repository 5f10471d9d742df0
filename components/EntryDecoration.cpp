/*
 * Keeps the optional parts of an entry control placed around it. The object is a child of the
 * control and filters its events: a move or resize shifts the parts by the change in the control's
 * bounds, and a parent change moves them to the new parent. ChangeScale resizes the control itself
 * and sets FScaling, so the resize event it causes does not apply the width change a second time.
 * The parts are held by QPointer, so a part destroyed with its parent reads as null here.
 */
#include "EntryDecoration.h"

#include <QEvent>

namespace {

const QColor ShapeRed(225, 31, 38);

} // namespace

TEntryDecoration::TEntryDecoration(QWidget* control, Qt::Alignment unitAlignment)
    : QObject(control)
    , FControl(control)
    , FUnitAlignment(unitAlignment)
    , FBounds(control->geometry())
{
    // The filter is what lets the parts follow the control; without it they stay where they were
    // made.
    control->installEventFilter(this);
}

TEntryDecoration::~TEntryDecoration()
{
    // Deleting a null pointer does nothing, so parts never made, or already destroyed with their
    // parent, are skipped.
    delete FUnitLabel;
    delete FBackShape;
    delete FBackImage;
}

void TEntryDecoration::FreeBackground()
{
    // Each QPointer goes null as its widget dies, so the checks that follow see no background.
    delete FBackShape;
    delete FBackImage;
}

void TEntryDecoration::ShowLikeControl(QWidget* part) const
{
    if (!part->parentWidget())
        return;
    // The control counts as hidden only when it was hidden on purpose; a control that has merely
    // not been shown yet leaves the part visible, so the part appears along with it.
    const bool hidden = FControl->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && FControl->testAttribute(Qt::WA_WState_Hidden);
    part->setVisible(!hidden);
}

void TEntryDecoration::SetSkinStyle(TSkinStyle style)
{
    FreeBackground();
    QWidget* part = nullptr;
    if (style == asShape) {
        FBackShape = new TShape(FControl->parentWidget());
        FBackShape->setObjectName(QStringLiteral("BackShape"));
        FBackShape->SetBrushColor(ShapeRed);
        FBackShape->SetPenColor(ShapeRed);
        FBackShape->SetPenWidth(1);
        part = FBackShape;
    } else if (style == asImage) {
        FBackImage = new QLabel(FControl->parentWidget());
        FBackImage->setObjectName(QStringLiteral("BackImage"));
        FBackImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        part = FBackImage;
    }
    if (part) {
        const QRect c = FControl->geometry();
        if (FUnitLabel) {
            // With a unit label, the background stretches past the label: a 100-wide control and a
            // 30-wide label give a 154-wide part (100 + 30 + 24) that starts 2 pixels left of the
            // control.
            part->setGeometry(c.x() - 2, c.y() - 2, c.width() + FUnitLabel->width() + 24, c.height() + 4);
            // Raised so that the wider background does not cover the label.
            FUnitLabel->raise();
        } else {
            part->setGeometry(c.x() - 2, c.y() - 2, c.width() + 4, c.height() + 4);
        }
        // Put below its siblings so that the control is drawn over it.
        part->lower();
        ShowLikeControl(part);
        part->update();
    }
    FSkinStyle = style;
}

void TEntryDecoration::SetUseUnitLabel(bool use)
{
    // Any earlier label is deleted first, so turning the label on twice replaces it rather than
    // leaving two.
    delete FUnitLabel;
    if (use) {
        FUnitLabel = new QLabel(FControl->parentWidget());
        FUnitLabel->setObjectName(QStringLiteral("UnitLabel"));
        FUnitLabel->setAlignment(Qt::AlignLeft | FUnitAlignment);
        QPalette palette = FUnitLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        FUnitLabel->setPalette(palette);
        FUnitLabel->adjustSize();
        PlaceUnitLabel(FControl->height());
        ShowLikeControl(FUnitLabel);
        FUnitLabel->update();
    }
    FUseUnitLabel = use;
}

void TEntryDecoration::PlaceUnitLabel(int height)
{
    const QRect c = FControl->geometry();
    // The label sits 10 pixels past the control's right edge and is centred on the given height; a
    // height of 20 and a label 14 high put it 3 pixels down.
    FUnitLabel->move(c.x() + c.width() + 10, c.y() + (height - FUnitLabel->height()) / 2);
}

void TEntryDecoration::SetVisible(bool visible)
{
    for (QWidget* part : {static_cast<QWidget*>(FBackShape), static_cast<QWidget*>(FBackImage),
                          static_cast<QWidget*>(FUnitLabel)})
        if (part && part->parentWidget())
            part->setVisible(visible);
}

void TEntryDecoration::FollowBounds()
{
    const QRect old = FBounds;
    FBounds = FControl->geometry();
    // During ChangeScale the parts are fitted afterwards from the scaled height. FBounds is still
    // recorded here, so the next move measures its width change from the scaled bounds.
    if (FScaling)
        return;
    const QRect c = FBounds;
    if (FUnitLabel)
        PlaceUnitLabel(c.height());
    // Each part keeps its own width plus the control's change in width, so a background widened
    // for the unit label stays that much wider than the control.
    const int widthChange = c.width() - old.width();
    if (FBackShape && !FFixedShape)
        FBackShape->setGeometry(c.x() - 2, c.y() - 2, FBackShape->width() + widthChange, c.height() + 4);
    if (FBackImage)
        FBackImage->setGeometry(c.x() - 2, c.y() - 2, FBackImage->width() + widthChange, c.height() + 4);
}

void TEntryDecoration::ChangeScale(int multiplier, int divisor)
{
    // A zero divisor leaves everything as it is.
    if (divisor == 0)
        return;
    const int h = FControl->height();
    const QRect c = FControl->geometry();
    FScaling = true;
    // Integer division truncates each coordinate; an x of 15 scaled by 2/3 becomes 10.
    FControl->setGeometry(c.x() * multiplier / divisor, c.y() * multiplier / divisor,
                          c.width() * multiplier / divisor, c.height() * multiplier / divisor);
    FBounds = FControl->geometry();
    FScaling = false;
    // The scaled height, worked out from the height before scaling, fits the parts that the filter
    // skipped.
    const int s = h * multiplier / divisor;
    if (FUnitLabel)
        FUnitLabel->move(FUnitLabel->x(), FControl->y() + (s - FUnitLabel->height()) / 2);
    if (FBackShape && !FFixedShape)
        FBackShape->resize(FBackShape->width(), s + 4);
    if (FBackImage)
        FBackImage->resize(FBackImage->width(), s + 4);
}

void TEntryDecoration::FollowParent()
{
    for (QWidget* part : {static_cast<QWidget*>(FBackShape), static_cast<QWidget*>(FBackImage),
                          static_cast<QWidget*>(FUnitLabel)}) {
        // Only parts still under the old parent are moved. setParent hides a widget, so each moved
        // part takes its visibility from the control again.
        if (part && part->parentWidget() != FControl->parentWidget()) {
            part->setParent(FControl->parentWidget());
            ShowLikeControl(part);
        }
    }
    // Moved parts land on top of the new parent's stack; lowering the backgrounds puts them back
    // under the control.
    if (FBackShape)
        FBackShape->lower();
    if (FBackImage)
        FBackImage->lower();
}

bool TEntryDecoration::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FControl) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            FollowBounds();
            break;
        case QEvent::ParentChange:
            FollowParent();
            break;
        default:
            break;
        }
    }
    // The event always goes on to the control; the decoration only watches it.
    return QObject::eventFilter(watched, event);
}
