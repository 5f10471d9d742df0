// What an entry control can show around itself: a rounded shape or a picture behind it and a
// unit label to its right. The parts are siblings of the control (children of its parent) that
// follow its bounds, parent and visibility; the control frees them when it goes.
#pragma once

#include "GasComboBox.h"
#include "Shape.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>

class TEntryDecoration : public QObject
{
    Q_OBJECT
public:
    // unitAlignment: how the unit label places its text in its box.
    TEntryDecoration(QWidget* control, Qt::Alignment unitAlignment);
    ~TEntryDecoration() override;

    TSkinStyle SkinStyle() const { return FSkinStyle; }
    void SetSkinStyle(TSkinStyle style);
    TShape* BackShape() const { return FBackShape; }
    QLabel* BackImage() const { return FBackImage; }

    // The background shape keeps its bounds when the control moves or scales.
    bool FixedShape() const { return FFixedShape; }
    void SetFixedShape(bool fixed) { FFixedShape = fixed; }

    bool UseUnitLabel() const { return FUseUnitLabel; }
    void SetUseUnitLabel(bool use);
    // After changing its text, adjustSize() fits the label to it, as with any QLabel.
    QLabel* UnitLabel() const { return FUnitLabel; }

    void SetVisible(bool visible);

    // Scales the control's bounds by multiplier/divisor; the parts follow the new height.
    void ChangeScale(int multiplier, int divisor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowBounds();
    void FollowParent();
    void PlaceUnitLabel(int height);
    void ShowLikeControl(QWidget* part) const;
    void FreeBackground();

    QWidget* FControl;
    Qt::Alignment FUnitAlignment;
    TSkinStyle FSkinStyle = asNone;
    bool FFixedShape = false;
    bool FUseUnitLabel = false;
    bool FScaling = false;
    QRect FBounds;
    QPointer<TShape> FBackShape;
    QPointer<QLabel> FBackImage;
    QPointer<QLabel> FUnitLabel;
};
