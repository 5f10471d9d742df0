/*
 * Builds a page whose object name and window title hold its name and caption.
 */
#include "ConfigPage.h"

TConfigPage::TConfigPage(QWidget* owner, const char* name, const QString& caption) : QWidget(owner)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
}
