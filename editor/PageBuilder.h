// Builds the controls of a configuration page from its form data: panels in columns, each a
// titled frame of rows (a caption and its entry or list, a check box, a radio button, a label,
// a grid). Every control gets its form name, so that the window finds it by name.
#pragma once

#include <QColor>
#include <QString>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TKeyComboBox;
class TNumericEdit;
class TShape;

class TPageBuilder
{
public:
    explicit TPageBuilder(QWidget* page);
    ~TPageBuilder();

    // A new panel at the foot of a page column; the rows that follow go into it.
    QGroupBox* Panel(const char* name, int column, const QString& title = {}, int columnSpan = 1);

    QLabel* Label(const char* name, const QString& text = {});
    // A caption with an entry (and the room for its unit) or a list beside it.
    TNumericEdit* Entry(const char* caption, const char* name, const QString& captionText = {});
    TKeyComboBox* Combo(const char* caption, const char* name, const QString& captionText = {});
    QCheckBox* Check(const char* name, const QString& text = {});
    QRadioButton* Radio(const char* name, const QString& text = {});
    QPushButton* Button(const char* name, const QString& text = {});
    // A small lamp at the right end of the last row.
    TShape* Lamp(const char* name, const QColor& colour);
    // Any widget across the panel's row.
    template <typename Widget>
    Widget* Row(Widget* widget, int stretch = 0)
    {
        AddRow(widget, stretch);
        return widget;
    }

    // Controls for rows of their own making: a named label, and a named entry with its unit label.
    static QLabel* NewLabel(QWidget* owner, const char* name, const QString& text = {});
    static TNumericEdit* NewEntry(QWidget* owner, const char* name);
    // A picture of the program's own, hidden, that keeps its place while hidden.
    static QLabel* NewPicture(QWidget* owner, const char* name);

    // The caption of the last entry or list.
    QLabel* Caption() const { return LastCaption; }
    QWidget* Page() const { return FPage; }
    QWidget* Current() const;

private:
    void AddRow(QWidget* widget, int stretch);
    void AddPair(QLabel* caption, QWidget* control, bool unitRoom);
    void FinishPanel();

    QWidget* FPage;
    QGridLayout* PageGrid;
    QGroupBox* FPanel = nullptr;
    QLabel* LastCaption = nullptr;
    QGridLayout* PanelGrid = nullptr;
    int PanelRows = 0;
    bool PanelStretched = false;
    int ColumnRows[3] = {};
};
