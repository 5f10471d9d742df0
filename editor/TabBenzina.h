// The petrol page: where the engine may run on petrol while the car is set to gas (at idle and at
// high rpm) with the indicators of the petrol function at work, and the split-fuel table.
#pragma once

#include "ConfigPage.h"

class QGroupBox;
class TDrawGrid;
class TNumericEdit;
class TShape;

class TTabBenzina : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabBenzina(QWidget* owner);

    QGroupBox* PanelMinimoBenzina = nullptr;
    QGroupBox* PanelAltiGiriBenzina = nullptr;
    QGroupBox* PanelSplitFuel = nullptr;
    TShape* ShapeBenzinaMin = nullptr;
    TShape* ShapeBenzinaAlti = nullptr;
    TNumericEdit* EditGiriSupBenzina = nullptr;
    TNumericEdit* EditRpmForSplitFuel = nullptr;
    TDrawGrid* DrawGridSplitFuel = nullptr;
};
