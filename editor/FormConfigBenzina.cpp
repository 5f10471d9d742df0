// The configuration window's petrol page: where the engine runs on petrol at idle and at high rpm, and the split-fuel switch.
#include "FormConfig.h"

#include "TabBenzina.h"

void TFormConfig::SetUpTabBenzina()
{
    TabBenzina->OnShow = [this] { TabBenzinaShow(); };
}

void TFormConfig::TabBenzinaShow() {}
