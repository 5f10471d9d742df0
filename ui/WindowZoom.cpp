/*
 * Scales a form and its controls by a zoom percentage, then centres or maximises the form on its
 * screen, and makes minimising one top-level window minimise the others. ZoomAndPlace clamps the
 * zoom, calls ScaleControls, resizes the form itself and asks CentredPlacement for a position.
 * MinimiseApplicationAlong attaches a TMinimiseFollower whose filter calls MinimiseApplicationWith
 * on a minimise.
 */
#include "WindowZoom.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

int Scaled(int value, int zoom)
{
    // Integer division truncates toward zero: 75 at zoom 150 gives 112.
    return value * zoom / 100;
}

void ScaleFont(QWidget* widget, int zoom)
{
    QFont font = widget->font();
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, Scaled(font.pixelSize(), zoom)));
    else
        font.setPointSizeF(font.pointSizeF() * zoom / 100.0);
    widget->setFont(font);
}

void ScaleGeometry(QWidget* widget, int zoom)
{
    const QRect r = widget->geometry();
    // Equal minimum and maximum mark a fixed size, which is rescaled first so that setGeometry
    // below is not held to the old size.
    if (widget->minimumWidth() == widget->maximumWidth())
        widget->setFixedWidth(Scaled(widget->minimumWidth(), zoom));
    if (widget->minimumHeight() == widget->maximumHeight())
        widget->setFixedHeight(Scaled(widget->minimumHeight(), zoom));
    widget->setGeometry(Scaled(r.x(), zoom), Scaled(r.y(), zoom), Scaled(r.width(), zoom), Scaled(r.height(), zoom));
}

// Watches one window's state and minimises the others with it.
class TMinimiseFollower : public QObject
{
public:
    explicit TMinimiseFollower(QWidget* window) : QObject(window), Window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Window && event->type() == QEvent::WindowStateChange &&
            (Window->windowState() & Qt::WindowMinimized))
            MinimiseApplicationWith(Window);
        // Returning false lets the event still reach the window.
        return false;
    }

private:
    QWidget* Window;
};

} // namespace

int ClampZoom(int zoom)
{
    return std::clamp(zoom, MinZoom, MaxZoom);
}

void ScaleControls(QWidget* form, int zoom)
{
    // Only fonts set on a control itself are scaled: the others follow their parent's.
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (control->window() != form->window())
            continue; // a window of its own, or a control on one
        if (control->testAttribute(Qt::WA_SetFont))
            ScaleFont(control, zoom);
        ScaleGeometry(control, zoom);
    }
    ScaleFont(form, zoom);
}

std::optional<QPoint> CentredPlacement(const QRect& workArea, const QSize& size)
{
    // Example: a 1280x1000 work area and an 1100x800 window are roomy and fit, giving an offset of
    // (90, 100) from the work area's corner.
    const bool roomy = workArea.width() > DesignedWindowSize.width() && workArea.height() > DesignedWindowSize.height();
    if (!roomy || workArea.width() <= size.width() || workArea.height() <= size.height())
        return std::nullopt;
    return QPoint(workArea.x() + (workArea.width() - size.width()) / 2,
                  workArea.y() + (workArea.height() - size.height()) / 2);
}

void ZoomAndPlace(QWidget* form, int storedZoom)
{
    const int zoom = ClampZoom(storedZoom);
    if (zoom != DefaultZoom) {
        ScaleControls(form, zoom);
        // The form's own size is scaled here because ScaleControls leaves it alone.
        form->resize(form->width() * zoom / 100, form->height() * zoom / 100);
    }
    // Uses the primary screen when the form has none yet.
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (const auto topLeft = CentredPlacement(screen->availableGeometry(), form->size()))
        form->move(*topLeft);
    else
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

void MinimiseApplicationWith(const QWidget* window)
{
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && !(other->windowState() & Qt::WindowMinimized))
            other->showMinimized();
}

void MinimiseApplicationAlong(QWidget* window)
{
    // The filter is a child of the window and is deleted with it.
    window->installEventFilter(new TMinimiseFollower(window));
}
