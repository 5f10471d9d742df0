// The calibration page ("driveability"): the petrol ECU's OBD link and trims, extra injections,
// acceleration enrichment, the injection-sequence advance and the changeover sequence, and the
// extra leaning.
#pragma once

#include "ConfigPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TKeyComboBox;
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
    TKeyComboBox* ComboTipoObd = nullptr;
    QCheckBox* CheckAdattativita = nullptr;
    QRadioButton* RadioAdattaDiritti = nullptr;
    QRadioButton* RadioAdattaInvertiti = nullptr;
    QCheckBox* CheckAzzeraErroriObd = nullptr;
    QCheckBox* CheckAzzeraBlackListObd = nullptr;

    QGroupBox* PanelExtraInj = nullptr;
    QCheckBox* CheckTagliaExtraIniettate = nullptr;
    QCheckBox* CheckExtraInj = nullptr;
    // The extra-injection time, moved by its buttons only.
    QWidget* PanelTrackInj = nullptr;
    QPushButton* ButtonMinusExtraInj = nullptr;
    QSlider* TrackBarExtraInj = nullptr;
    QPushButton* ButtonPlusExtraInj = nullptr;

    QGroupBox* PanelArricchimentoAcc = nullptr;
    QLabel* LabelArricchimento = nullptr;
    TShape* ShapeArricchimentoOn = nullptr;
    // The enrichment, moved by its buttons only.
    QWidget* PanelArricchimento = nullptr;
    QPushButton* ButtonMinus = nullptr;
    QSlider* TrackBarArricchimento = nullptr;
    QPushButton* ButtonPlus = nullptr;

    QGroupBox* PanelGasBenzina = nullptr;
    QCheckBox* CheckModificaSequenza2 = nullptr;
    QCheckBox* CheckIstantaneo = nullptr;

    QGroupBox* PanelSmagrimento = nullptr;
    QLabel* LabelSmagrimento = nullptr;
    TNumericEdit* EditSmagrimento = nullptr;
};
