// The splash window: a borderless, always-on-top window sized to its one picture. It starts fully
// transparent (window opacity 0); its owner fades it in. Where the picture has the window's colour
// (RGB 228, 229, 229) it is see-through, as is the window's own background.
//
// The window takes the size of the picture assigned to SplashImage through adjustSize(), or at the
// latest when it is shown (then keeping its centre where it was placed).
#pragma once

#include <QWidget>

class QLabel;

class TFormSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TFormSplash(QWidget* owner);

    QLabel* SplashImage;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitToPicture();
};
