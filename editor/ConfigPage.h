// A page of the configuration window: a widget on the window's page stack whose loader
// (PageShow) runs each time the page comes to front and shows the values in memory.
#pragma once

#include <QWidget>

#include <functional>

class TConfigPage : public QWidget
{
    Q_OBJECT
public:
    TConfigPage(QWidget* owner, const char* name, const QString& caption);

    // The page's caption; the page stack shows no tabs, so it is only stored.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // Loads the page's controls from the data module; the window sets the loader.
    std::function<void()> OnShow;
    void PageShow()
    {
        if (OnShow)
            OnShow();
    }
};
