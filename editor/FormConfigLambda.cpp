// The configuration window's lambda page: probe type and positions, emulation levels and the emission thresholds.
#include "FormConfig.h"

#include "TabLambda.h"

void TFormConfig::SetUpTabLambda()
{
    TabLambda->OnShow = [this] { TabLambdaShow(); };
}

void TFormConfig::TabLambdaShow() {}
