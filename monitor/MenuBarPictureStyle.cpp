/*
 * Lets a menu-bar item show both a picture and a title. sizeFromContents widens the item.
 * drawControl then has the base style draw the title without its icon, and paints the picture in
 * the room left of the title. Both steps use the same picture side and gap, so the picture lands
 * in the room the size made. Items without both a picture and a title go to the base style
 * unchanged.
 */
#include "MenuBarPictureStyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

constexpr int PictureGap = 4;

const QStyleOptionMenuItem* PicturedItem(QStyle::ContentsType type, const QStyleOption* option)
{
    // Only menu-bar items that have both an icon and text qualify.
    const auto* item = type == QStyle::CT_MenuBarItem ? qstyleoption_cast<const QStyleOptionMenuItem*>(option) : nullptr;
    return item && !item->icon.isNull() && !item->text.isEmpty() ? item : nullptr;
}

QSize TitleSize(const QStyleOptionMenuItem& item)
{
    return item.fontMetrics.size(Qt::TextShowMnemonic, item.text);
}

// The picture is as high as the title, at most its small-icon size.
int PictureSide(const QStyle& style, const QStyleOptionMenuItem& item, const QWidget* widget)
{
    // Example: a small-icon size of 16 and a title height of 14 give a 14-pixel picture.
    return std::min(style.pixelMetric(QStyle::PM_SmallIconSize, &item, widget), TitleSize(item).height());
}

} // namespace

// The base style is built anew from the application style's name rather than wrapping the
// application's own style object.
TMenuBarPictureStyle::TMenuBarPictureStyle(QMenuBar* bar) : QProxyStyle(QApplication::style()->name())
{
    // With the bar as parent, the style is deleted together with the bar.
    setParent(bar);
    bar->setStyle(this);
}

// The title's size with room for the picture on both sides, so that the title, centred as the
// style draws it, leaves the picture's room free on its left.
QSize TMenuBarPictureStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                             const QWidget* widget) const
{
    const QStyleOptionMenuItem* item = PicturedItem(type, option);
    if (!item)
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    const QSize title = TitleSize(*item);
    const int room = PictureSide(*this, *item, widget) + PictureGap;
    // Example: a title 40 wide and a picture side of 16 give room = 20, so the base style sizes
    // the item for a width of 80.
    return QProxyStyle::sizeFromContents(type, option, QSize(title.width() + 2 * room, title.height()), widget);
}

void TMenuBarPictureStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    const QStyleOptionMenuItem* item = element == CE_MenuBarItem ? PicturedItem(CT_MenuBarItem, option) : nullptr;
    if (!item)
        return QProxyStyle::drawControl(element, option, painter, widget);
    QStyleOptionMenuItem title = *item;
    // Clearing the icon makes the base style draw the title alone, centred in the item.
    title.icon = QIcon();
    QProxyStyle::drawControl(element, &title, painter, widget);

    const int side = PictureSide(*this, *item, widget);
    const QRect area = item->rect;
    // Example: a centre x of 50 and a title width of 40 put the title's left edge at 30 and the
    // picture at x = 30 − 4 − 16 = 10, centred vertically.
    const int titleLeft = area.center().x() - TitleSize(*item).width() / 2;
    const QRect place(titleLeft - PictureGap - side, area.center().y() - side / 2, side, side);
    // A disabled menu gets its picture greyed.
    const QIcon::Mode mode = item->state & State_Enabled ? QIcon::Normal : QIcon::Disabled;
    item->icon.paint(painter, place, Qt::AlignCenter, mode);
}
