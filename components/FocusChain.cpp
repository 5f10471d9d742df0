/*
 * Finds where the focus goes from an entry control along its linked controls, passing through
 * linked entry controls that cannot take the focus.
 */
#include "FocusChain.h"

#include <QFocusEvent>
#include <QSet>

TFocusChain::TFocusChain(QWidget* control)
    : QObject(control)
{
}

bool TFocusChain::CanFocus(const QWidget* control)
{
    // Visibility is tested against the window rather than with isVisible, so a control in a window
    // that is not shown yet can still be a target.
    return control && control->isEnabled() && control->isVisibleTo(control->window())
        && control->focusPolicy() != Qt::NoFocus;
}

bool TFocusChain::FocusTo(QWidget* target)
{
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

QWidget* TFocusChain::Walk(bool forward) const
{
    // A loop of links none of which can take the focus ends the walk with no target.
    QSet<const TFocusChain*> visited;
    const TFocusChain* chain = this;
    while (chain && !visited.contains(chain)) {
        visited.insert(chain);
        QWidget* linked = forward ? chain->FNext : chain->FPrev;
        if (!linked)
            return nullptr;
        if (CanFocus(linked))
            return linked;
        // The walk goes on only through a linked control that has its own chain as a direct child;
        // any other control ends it with no target.
        chain = linked->findChild<TFocusChain*>(QString(), Qt::FindDirectChildrenOnly);
    }
    return nullptr;
}

bool TFocusChain::IsEntryChange(const QFocusEvent* event)
{
    // Focus that goes to a popup or another window, or comes back from one, does not count as
    // entering or leaving the entry.
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}
