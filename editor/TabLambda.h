// The lambda page: the probe type and positions, the emission thresholds grid, the emulation
// levels and delay, the return from cut-off and the petrol ECU's rear oxygen voltages.
#pragma once

#include "ConfigPage.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TDrawGrid;
class TKeyComboBox;
class TNumericEdit;

class TTabLambda : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabLambda(QWidget* owner);

    QLabel* LabelTipoLambda = nullptr;
    TKeyComboBox* ComboTipoLambda = nullptr;
    QLabel* LabelTipoSonda1 = nullptr;
    TKeyComboBox* ComboSonda1 = nullptr;
    QLabel* LabelTipoSonda2 = nullptr;
    TKeyComboBox* ComboSonda2 = nullptr;
    QGroupBox* PanelEmissioni = nullptr;
    TDrawGrid* DrawGridEmissioni = nullptr;
    TNumericEdit* EditLivEmulAlto = nullptr;
    TNumericEdit* EditLivEmulBasso = nullptr;
    TNumericEdit* EditLivEmulStabilizzato = nullptr;
    TNumericEdit* EditLivEmulCutoff = nullptr;
    TNumericEdit* EditRitardoGiriEmulazione = nullptr;
    QGroupBox* PanelRientroCutoff = nullptr;
    TNumericEdit* EditSmagrRientroCutoff = nullptr;
    TNumericEdit* EditNumeroIniettateSmagr = nullptr;
    // The cut-off pair, never shown.
    TNumericEdit* EditGiriCutoff = nullptr;
    TNumericEdit* EditTempoCutoff = nullptr;
    QGroupBox* PanelObdLambda = nullptr;
    QLabel* LabOxigen0 = nullptr;
    QLabel* LabOxigen1 = nullptr;
    // Never shown: the thresholds stay chosen.
    QRadioButton* RadioSoglieEmul = nullptr;
    QRadioButton* RadioRitardiEmul = nullptr;
};
