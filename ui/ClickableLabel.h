// A caption that opens what the picture beside it opens: a left click on it, while it is enabled,
// emits clicked().
#pragma once

#include <QLabel>

class TClickableLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Pressed = false;
};
