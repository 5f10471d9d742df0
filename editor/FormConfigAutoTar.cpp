// The configuration window's calibration page: OBD link, adaptivity, extra injections, enrichment and the sequence advance.
#include "FormConfig.h"

#include "TabAutoTar.h"

void TFormConfig::SetUpTabAutoTar()
{
    TabAutoTar->OnShow = [this] { TabAutoTarShow(); };
}

void TFormConfig::TabAutoTarShow() {}
