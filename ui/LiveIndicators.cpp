#include "LiveIndicators.h"

#include <QPalette>
#include <QWidget>

void TLiveIndicators::ShowFuel(QWidget* petrol, QWidget* gas, const TLiveDisplay::TFuelSymbols& symbols)
{
    petrol->setVisible(symbols.Petrol);
    switch (symbols.Gas) {
    case TLiveDisplay::TGasSymbol::Hidden:
        gas->hide();
        break;
    case TLiveDisplay::TGasSymbol::Shown:
        gas->show();
        break;
    case TLiveDisplay::TGasSymbol::Toggled:
        gas->setVisible(gas->isHidden());
        break;
    case TLiveDisplay::TGasSymbol::Unchanged:
        break;
    }
}

void TLiveIndicators::ShowLevel(const std::array<QWidget*, TLiveDisplay::LevelQuarters>& quarters, QWidget* reserve,
                                const TLiveDisplay::TLevelLamps& lamps)
{
    for (size_t i = 0; i < quarters.size(); ++i)
        quarters[i]->setVisible(lamps.Quarters[i]);
    reserve->setVisible(lamps.Reserve);
}

void TLiveIndicators::ShowProbeCaption(QWidget* caption, const TLiveValues::TProbeCaption& look)
{
    SetWindowColour(caption, look.Colour);
    caption->setEnabled(look.Enabled);
}

void TLiveIndicators::SetWindowColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}
