// A menu bar's look in which a menu that carries a picture shows it left of its title instead of
// in its place, within the height of the title: the title stays readable and the menu keeps its
// place on a bar whose height was fixed for titles alone.
#pragma once

#include <QProxyStyle>

class QMenuBar;

class TMenuBarPictureStyle : public QProxyStyle
{
public:
    // Takes over the bar's look; the bar owns the style.
    explicit TMenuBarPictureStyle(QMenuBar* bar);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};
