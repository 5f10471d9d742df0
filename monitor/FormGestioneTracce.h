// The trace dialog of the chart window: one check box per trace, made by the chart window.
#pragma once

#include <QDialog>

class QPushButton;

class TFormGestioneTracce : public QDialog
{
    Q_OBJECT

public:
    explicit TFormGestioneTracce(QWidget* owner);

    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
};
