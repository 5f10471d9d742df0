// The K-map page: the map grid with the live operating point, the bank count, the second bank's
// corrector and the petrol ECU's fuel trims of both banks.
#pragma once

#include "ConfigPage.h"

class QGroupBox;
class QLabel;
class TDrawGrid;
class TKeyComboBox;
class TNumericEdit;

class TTabKCoefficienti : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabKCoefficienti(QWidget* owner);

    TDrawGrid* DrawGridK = nullptr;
    QGroupBox* PanelBancata1 = nullptr;
    QGroupBox* PanelBancata2 = nullptr;
    QLabel* LabCorrFast0 = nullptr;
    QLabel* LabCorrSlow0 = nullptr;
    QLabel* LabCorrFast1 = nullptr;
    QLabel* LabCorrSlow1 = nullptr;
    TKeyComboBox* ComboNumeroSonde = nullptr;
    QLabel* LabelCorrBancata2 = nullptr;
    TNumericEdit* EditCorrBancata2 = nullptr;
};
