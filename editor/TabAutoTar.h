// The calibration page ("driveability"): the petrol ECU's OBD link and trims, extra injections,
// acceleration enrichment, the changeover sequence and the extra leaning.
#pragma once

#include "ConfigPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TNumericEdit;
class TShape;

class TTabAutoTar : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabAutoTar(QWidget* owner);

    QGroupBox* PanelObd = nullptr;
    QLabel* ImageObdOk = nullptr;
    QLabel* ImageObdKo = nullptr;
    QLabel* ImageObdInfo = nullptr;
    QLabel* ImageObdError = nullptr;
    QCheckBox* CheckAdattativita = nullptr;
    QCheckBox* CheckAzzeraErroriObd = nullptr;
    QCheckBox* CheckAzzeraBlackListObd = nullptr;
    QGroupBox* PanelExtraInj = nullptr;
    QCheckBox* CheckTagliaExtraIniettate = nullptr;
    QGroupBox* PanelArricchimentoAcc = nullptr;
    QLabel* LabelArricchimento = nullptr;
    TShape* ShapeArricchimentoOn = nullptr;
    QGroupBox* PanelArricchimento = nullptr;
    QGroupBox* PanelGasBenzina = nullptr;
    QGroupBox* PanelSmagrimento = nullptr;
    QLabel* LabelSmagrimento = nullptr;
    TNumericEdit* EditSmagrimento = nullptr;
};
