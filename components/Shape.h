// A plain painted shape: a rounded rectangle with a fill and an outline, drawn behind controls.
#pragma once

#include <QColor>
#include <QWidget>

class TShape : public QWidget
{
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor& color);
    QColor PenColor() const { return FPenColor; }
    void SetPenColor(const QColor& color);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FBrushColor = Qt::white;
    QColor FPenColor = Qt::black;
    int FPenWidth = 1;
};
