/*
 * Marks a window as a working window with a boolean dynamic property that IsWorkingWindow reads
 * back; a null or unmarked window reads as false.
 */
#include "WorkingWindow.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char WorkingWindowProperty[] = "vorncWorkingWindow";
}

void MarkWorkingWindow(QWidget* window)
{
    window->setProperty(WorkingWindowProperty, true);
}

bool IsWorkingWindow(const QWidget* window)
{
    return window && window->property(WorkingWindowProperty).toBool();
}
