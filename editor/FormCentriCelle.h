// TFormCentriCelle: the breakpoint editor of the emission maps: rpm columns, manifold-pressure rows
// and, in the customer variants that have them, the injection-time rows of the delays. OK checks
// and writes the shown groups in that order.
#pragma once

#include "BreakpointGroup.h"

#include <QDialog>

class QPushButton;

class TFormCentriCelle : public QDialog
{
    Q_OBJECT

public:
    explicit TFormCentriCelle(QWidget* owner);

    QGroupBox* GroupRifGiri = nullptr;
    QGroupBox* GroupRifMap = nullptr;
    QGroupBox* GroupRifTime = nullptr;
    std::vector<TNumericEdit*> EditRifGiri;
    std::vector<TNumericEdit*> NumEditRifMap;
    std::vector<TNumericEdit*> NumEditRifTime;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

public slots:
    void ButtonOkClick();

private:
    std::vector<TBreakpointGroup> Groups;
};
