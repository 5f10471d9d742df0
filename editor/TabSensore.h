// The sensors page: the tank level sensor with its thresholds and the live reading, the pressure
// and temperature sensors, and the injector heating.
#pragma once

#include "ConfigPage.h"

class QGroupBox;
class QLabel;
class TNumericEdit;

class TTabSensore : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabSensore(QWidget* owner);

    QGroupBox* GroupRifSensore = nullptr;
    TNumericEdit* EditLivello[4] = {};
    QLabel* LabLivello = nullptr;
    TNumericEdit* EditPiccoRiscaldamento = nullptr;
    TNumericEdit* EditPeriodoRiscaldamento = nullptr;
};
