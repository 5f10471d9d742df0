// TFormCentriCelleK: the breakpoint editor of the K map, its rpm columns and petrol injection-time
// rows. OK checks each axis rises strictly and writes it through the data module, the rpm columns
// before the time rows are checked.
#pragma once

#include "BreakpointGroup.h"

#include <QDialog>

class QPushButton;

class TFormCentriCelleK : public QDialog
{
    Q_OBJECT

public:
    explicit TFormCentriCelleK(QWidget* owner);

    QGroupBox* GroupRifGiri = nullptr;
    QGroupBox* GroupRifTempi = nullptr;
    std::vector<TNumericEdit*> EditRifGiri;
    std::vector<TNumericEdit*> NumEditRifMap;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnulla = nullptr;

public slots:
    void ButtonOkClick();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<TBreakpointGroup> Groups;
};
