// The About box: a borderless white dialog framed by pictures, with the product picture, the
// product name, the version line, a fixed line and an OK button (Enter and Esc close it). Where
// the picture has the colour RGB 255, 174, 201 it shows the box's white.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TPanelImage;

class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* owner);

    TPanelImage* PanelAbout;
    QLabel* AboutImage;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;
};
