// The Enter key of the pages' own handlers. Enter on a page's list acts only with the list closed:
// with it open, Enter closes it first.
#pragma once

#include "KeyComboBox.h"

inline bool IsEnter(const QChar& key)
{
    return key == QChar(13);
}

inline bool ListEnter(QObject* sender, const QChar& key)
{
    auto* combo = qobject_cast<TKeyComboBox*>(sender);
    return combo && IsEnter(key) && !combo->DroppedDown();
}
