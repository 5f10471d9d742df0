// The petrol page: where the engine may run on petrol while the car is set to gas (at idle and at
// high rpm) with the indicators of the petrol function at work, the partialisation, and the
// split-fuel table.
#pragma once

#include "ConfigPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TDrawGrid;
class TNumericEdit;
class TShape;

class TTabBenzina : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabBenzina(QWidget* owner);

    // Shown when the page, while loading, switched the strategy to gas because the ECU allows no other.
    QLabel* LabelAvvisoStrategia = nullptr;

    QGroupBox* PanelMinimoBenzina = nullptr;
    TShape* ShapeBenzinaMin = nullptr;
    QRadioButton* RadioGas = nullptr;
    QRadioButton* RadioRientro = nullptr;
    QRadioButton* RadioBenzina = nullptr;
    QLabel* LabelGiriMinimoPerBenzina = nullptr;
    TNumericEdit* EditGiriMinimoPerBenzina = nullptr;

    QGroupBox* PanelAltiGiriBenzina = nullptr;
    QLabel* LabelAltiGiriBenzina = nullptr;
    TShape* ShapeBenzinaAlti = nullptr;
    QRadioButton* RadioGasAltiGiri = nullptr;
    QRadioButton* RadioContributoAltiGiri = nullptr;
    QRadioButton* RadioBenzinaAltiGiri = nullptr;
    QLabel* LabelGiriPerBenzina = nullptr;
    QLabel* LabelRpmRangeStart = nullptr;
    TNumericEdit* EditGiriPerBenzina = nullptr;
    QLabel* LabelRpmRangeStop = nullptr;
    TNumericEdit* EditGiriSupBenzina = nullptr;
    QLabel* LabelTempiBenzina = nullptr;
    TNumericEdit* EditTempoBenzina3 = nullptr;
    QLabel* LabelTempoBenzina1 = nullptr;
    TNumericEdit* EditTempoBenzina1 = nullptr;
    QCheckBox* CheckParzializza = nullptr;

    QGroupBox* PanelSplitFuel = nullptr;
    QCheckBox* CheckSplitFuel = nullptr;
    TNumericEdit* EditRpmForSplitFuel = nullptr;
    TDrawGrid* DrawGridSplitFuel = nullptr;
};
