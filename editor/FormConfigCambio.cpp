// The configuration window's changeover page: fuel, injectors, changeover, cylinders, ignition, reducer and the engine options.
#include "FormConfig.h"

#include "TabCambio.h"

void TFormConfig::SetUpTabCambio()
{
    TabCambio->OnShow = [this] { TabCambioShow(); };
}

void TFormConfig::TabCambioShow() {}
