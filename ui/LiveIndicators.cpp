#include "LiveIndicators.h"

#include "SensorCurves.h"
#include "StreamDati.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

void TLiveIndicators::ShowValues(const TLiveValueLabels& labels, const TLiveValues& live, const TStreamDati& data,
                                 const QString& notAvailable)
{
    labels.Giri->setText(QString::number(live.Rpm));
    labels.ApMot->setText(TLiveDisplay::TimeText(live.GasTime1));
    labels.ApMotBenz->setText(TLiveDisplay::TimeText(live.PetrolTime1));
    const bool twoBanks = data.HasSecondBank();
    labels.ApMot2->setText(TLiveDisplay::BankTwoTimeText(twoBanks ? live.GasTime2 : 0));
    labels.ApMot2Benz->setText(TLiveDisplay::BankTwoTimeText(twoBanks ? live.PetrolTime2 : 0));
    labels.ApMot2->setEnabled(twoBanks);
    labels.ApMot2Benz->setEnabled(twoBanks);
    labels.Lambda->setText(TLiveValues::ProbeShown(data, 1) ? TLiveDisplay::VoltsText(live.Lambda1) : notAvailable);
    labels.Lambda2->setText(TLiveValues::ProbeShown(data, 2) ? TLiveDisplay::VoltsText(live.Lambda2) : notAvailable);
    labels.Pressione->setText(TLiveDisplay::PressureText(live.GasPressure, notAvailable));
    labels.PressioneColl->setText(TLiveDisplay::PressureText(live.ManifoldPressure, notAvailable));
    labels.CorrGas->setText(QString::number(live.GasCorrection));
    labels.TempGas->setText(TLiveDisplay::TemperatureText(live.GasTemp, GasTempFromRaw, notAvailable));
    labels.TempRid->setText(TLiveDisplay::TemperatureText(live.ReducerTemp, ReducerTempFromRaw, notAvailable));
}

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
