// The corrections page: the injection-time corrections by reducer and by gas temperature, with
// the column the engine uses now.
#pragma once

#include "ConfigPage.h"

class TDrawGrid;

class TTabCorrezioni : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabCorrezioni(QWidget* owner);

    TDrawGrid* DrawGridTempRid = nullptr;
    TDrawGrid* DrawGridTempGas = nullptr;
};
