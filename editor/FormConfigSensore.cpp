// The configuration window's sensors page: tank level sensor and its thresholds, gas pressure and temperature sensors.
#include "FormConfig.h"

#include "TabSensore.h"

void TFormConfig::SetUpTabSensore()
{
    TabSensore->OnShow = [this] { TabSensoreShow(); };
}

void TFormConfig::TabSensoreShow() {}
