// The configuration window's corrections page: the temperature correction tables, and the
// reducer pressure table that the changeover page writes.
#include "FormConfig.h"

#include "BusyCursor.h"
#include "DrawGrid.h"
#include "MessageBox.h"
#include "ReducerPressureTable.h"
#include "StreamDati.h"
#include "TabCorrezioni.h"

#include <QLabel>
#include <QTimer>

namespace {
// ECU type for which TabCorrezioniShow hides the gas temperature table together with its labels;
// every other type shows them.
constexpr int EcuTypeWithoutGasTable = 93;
constexpr int PressureRefusedText = 930;
} // namespace

void TFormConfig::SetUpTabCorrezioni()
{
    // The page's show hook runs TabCorrezioniShow each time the page comes up.
    TabCorrezioni->OnShow = [this] { TabCorrezioniShow(); };
}

void TFormConfig::TabCorrezioniShow()
{
    TTabCorrezioni* c = TabCorrezioni;
    // Both grids are repainted on every show, so values loaded into the data module while the page
    // was hidden are drawn.
    c->DrawGridTempRid->update();
    c->DrawGridTempGas->update();
    // The four gas-table controls share one visibility, so they appear and disappear together.
    const bool gasTable = StreamDati->EcuType != EcuTypeWithoutGasTable;
    for (QWidget* control : {static_cast<QWidget*>(c->LabelRiferimentiGas), static_cast<QWidget*>(c->DrawGridTempGas),
                             static_cast<QWidget*>(c->LabelGCMot), static_cast<QWidget*>(c->LabelPM25Mot)})
        control->setVisible(gasTable);
}

bool TFormConfig::WriteComputedReducerTable(double startBar, double nominalBar)
{
    // An empty result means the pressures were refused: the message box is shown, nothing is
    // written and the caller gets false.
    const auto table = ReducerPressureTable::Computed(startBar, nominalBar);
    if (!table) {
        ShowMessageBox(this, StreamDati->Translator->GetString(PressureRefusedText), windowTitle(),
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The live tick is held off while the table is written. The busy cursor's scope ends before
    // the timer restarts.
    TimerDati->stop();
    {
        TBusyCursor busy;
        ReducerPressureTable::Write(*StreamDati, *table);
    }
    TimerDati->start();
    return true;
}
