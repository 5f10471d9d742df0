// The configuration window's K-map page: the bank count and the second bank's corrector.
#include "FormConfig.h"

#include "DrawGrid.h"
#include "KeyComboBox.h"
#include "ListEnter.h"
#include "NumericEdit.h"
#include "StreamDati.h"
#include "TabAutoTar.h"
#include "TabKCoefficienti.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>

namespace {

constexpr int SecondBankVariable = 158;
constexpr unsigned SecondBankElements = 12;

// The unit label the live panel sets beside a value, in the value's own cell.
QLabel* UnitBeside(const QWidget* panel, const QLabel* value)
{
    const QLayout* grid = panel->layout();
    for (int i = 0; grid && i < grid->count(); ++i) {
        const QLayout* cell = grid->itemAt(i)->layout();
        if (!cell || cell->indexOf(value) < 0)
            continue;
        for (int j = 0; j < cell->count(); ++j)
            if (auto* unit = qobject_cast<QLabel*>(cell->itemAt(j)->widget()); unit && unit != value)
                return unit;
    }
    return nullptr;
}

} // namespace

void TFormConfig::SetUpTabKCoefficienti()
{
    TTabKCoefficienti* k = TabKCoefficienti;
    k->OnShow = [this] { TabKCoefficientiShow(); };
    connect(k->ComboNumeroSonde, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboNumeroSondeKeyPress);
    // Its own commit, not the shared one: one value goes to every element.
    connect(k->EditCorrBancata2, &TNumericEdit::OnKeyPress, this, &TFormConfig::EditCorrBancata2KeyPress);
}

void TFormConfig::TabKCoefficientiShow()
{
    TTabKCoefficienti* k = TabKCoefficienti;
    LoadingControls = true;
    k->ComboNumeroSonde->setCurrentIndex(StreamDati->GetBankCount() - 1);
    LoadingControls = false;
    FitKMapGrid();
    ComputeKMapBounds();
    UpdateKMapColourRange();
    k->DrawGridK->update();
    // A configuration loaded since the window opened may have another bank count and corrector.
    UpdateSecondBankControls();
}

// Enter with the list closed commits the bank count; the Enter that opens the list does nothing.
void TFormConfig::ComboNumeroSondeKeyPress(QObject* sender, QChar& key)
{
    auto* combo = static_cast<TKeyComboBox*>(sender);
    if (!ListEnter(sender, key) || combo->currentIndex() < 0)
        return;
    StreamDati->SetBankCount(combo->currentIndex() + 1);
    UpdateSecondBankControls();
    // Unchecking runs the box's own handler, which switches the advance off in the ECU.
    TabAutoTar->CheckModificaSequenza2->setChecked(false);
}

// The lambda-2 readouts exist where the ECU can have a second probe; the corrector with two banks.
void TFormConfig::UpdateSecondBankControls()
{
    const bool secondProbe = Session.HasSecondProbe();
    for (QWidget* label : {static_cast<QWidget*>(LabelLambda2), static_cast<QWidget*>(LabLambda2),
                           static_cast<QWidget*>(UnitBeside(PanelRealTime, LabLambda2))})
        if (label)
            label->setVisible(secondProbe);
    TTabKCoefficienti* k = TabKCoefficienti;
    const bool twoBanks = StreamDati->GetBankCount() == 2;
    k->LabelCorrBancata2->setVisible(twoBanks);
    k->EditCorrBancata2->setVisible(twoBanks);
    k->EditCorrBancata2->SetIntValue(static_cast<int>(StreamDati->GetVariableIndexed(SecondBankVariable, 0)));
}

// One correction for the whole second bank: every element gets the value, then element 0 shows
// what the ECU holds.
void TFormConfig::EditCorrBancata2KeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry || !IsEnter(key))
        return;
    const int value = static_cast<int>(entry->Value());
    for (unsigned i = 0; i < SecondBankElements; ++i)
        StreamDati->SetVariableIndexed(SecondBankVariable, i, value);
    entry->SetIntValue(static_cast<int>(StreamDati->GetVariableIndexed(SecondBankVariable, 0)));
}
