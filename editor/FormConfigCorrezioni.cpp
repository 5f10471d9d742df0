// The configuration window's corrections page: the temperature correction tables.
#include "FormConfig.h"

#include "TabCorrezioni.h"

void TFormConfig::SetUpTabCorrezioni()
{
    TabCorrezioni->OnShow = [this] { TabCorrezioniShow(); };
}

void TFormConfig::TabCorrezioniShow() {}
