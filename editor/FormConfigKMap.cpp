// The configuration window's K-map page: the bank count and the second bank's corrector.
#include "FormConfig.h"

#include "NumericEdit.h"
#include "StreamDati.h"
#include "TabKCoefficienti.h"

#include <QLabel>

void TFormConfig::SetUpTabKCoefficienti()
{
    TabKCoefficienti->OnShow = [this] { TabKCoefficientiShow(); };
}

void TFormConfig::TabKCoefficientiShow() {}

// The second bank's corrector shows with two banks.
void TFormConfig::UpdateSecondBankControls()
{
    const bool twoBanks = StreamDati->GetBankCount() == 2;
    TabKCoefficienti->LabelCorrBancata2->setVisible(twoBanks);
    TabKCoefficienti->EditCorrBancata2->setVisible(twoBanks);
}
