// Enter on a page's list acts only with the list closed: with it open, Enter closes it first.
#pragma once

#include "KeyComboBox.h"

inline bool ListEnter(QObject* sender, const QChar& key)
{
    auto* combo = qobject_cast<TKeyComboBox*>(sender);
    return combo && key == QChar(13) && !combo->DroppedDown();
}
