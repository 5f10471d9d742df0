// The sensors page: the tank level sensor with its thresholds and the live reading, the pressure
// and temperature sensors, and the injector heating.
#pragma once

#include "ConfigPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TKeyComboBox;
class TNumericEdit;

class TTabSensore : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabSensore(QWidget* owner);

    // Level sensor and its thresholds.
    TKeyComboBox* ComboSensore = nullptr;
    QGroupBox* GroupRifSensore = nullptr;
    TNumericEdit* EditLivello[4] = {};
    QPushButton* ButtonAccetta = nullptr;
    QPushButton* ButtonMinLevel = nullptr;
    QPushButton* ButtonMaxLevel = nullptr;
    QPushButton* ButtonFindLevel = nullptr;
    QLabel* LabelMinLevel = nullptr;
    QLabel* LabelMaxLevel = nullptr;
    QLabel* LabLivello = nullptr;

    // Pressure and temperature sensors; the external MAP sensor list shows after the first choice
    // of a pressure sensor.
    TKeyComboBox* ComboSensorePressione = nullptr;
    QLabel* LabelTipoTempGas = nullptr;
    TKeyComboBox* ComboTempRiduttore = nullptr;
    QLabel* LabelTipoTempMot = nullptr;
    TKeyComboBox* ComboTempMotore = nullptr;
    QLabel* LabelSensoreMap = nullptr;
    TKeyComboBox* ComboSensoreMap = nullptr;

    // Injector heating: never shown.
    QGroupBox* PanelRiscaldamento = nullptr;
    QCheckBox* CheckRiscaldamentoIniettori = nullptr;
    QLabel* LabelPiccoRiscaldamento = nullptr;
    TNumericEdit* EditPiccoRiscaldamento = nullptr;
    QLabel* LabelPeriodoRiscaldamento = nullptr;
    TNumericEdit* EditPeriodoRiscaldamento = nullptr;
};
