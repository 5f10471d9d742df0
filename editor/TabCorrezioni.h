// The corrections page: the injection-time corrections by reducer and by gas temperature, with
// the column the engine uses now.
#pragma once

#include "ConfigPage.h"

class QLabel;
class TDrawGrid;

class TTabCorrezioni : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabCorrezioni(QWidget* owner);

    QLabel* LabelRiferimentiRid = nullptr;
    TDrawGrid* DrawGridTempRid = nullptr;
    QLabel* LabelGC = nullptr;
    QLabel* LabelPM25 = nullptr;
    QLabel* LabelRiferimentiGas = nullptr;
    TDrawGrid* DrawGridTempGas = nullptr;
    QLabel* LabelGCMot = nullptr;
    QLabel* LabelPM25Mot = nullptr;
};
