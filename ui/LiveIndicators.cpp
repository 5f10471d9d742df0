/*
 * Puts the decoded live values and the display verdicts on a window's own widgets. ShowValues
 * formats each value through TLiveDisplay and TLiveValues and writes it through ShowText, which
 * skips labels whose text is unchanged. The fuel, level, probe caption and error functions take
 * verdicts computed elsewhere and only set visibility, enabled state or the window colour.
 * ReadErrorVerdict is the one function that queries the ECU, and its result is meant for
 * ShowErrorVerdict.
 */
#include "LiveIndicators.h"

#include "SensorCurves.h"
#include "StreamDati.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

// Words 0 to 4 are read, each with the kind value below as the second argument to
// GetDiagnosisWord.
constexpr unsigned ErrorWords = 5;
constexpr int ErrorWordsKind = 1;

// The panels are written on every poll; a label whose text stays as it is gets no call, so that an
// engine at rest costs no layout or repaint.
void ShowText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

void TLiveIndicators::ShowValues(const TLiveValueLabels& labels, const TLiveValues& live, const TStreamDati& data,
                                 const QString& notAvailable)
{
    ShowText(labels.Giri, QString::number(live.Rpm));
    ShowText(labels.ApMot, TLiveDisplay::TimeText(live.GasTime1));
    ShowText(labels.ApMotBenz, TLiveDisplay::TimeText(live.PetrolTime1));
    // Without a second bank, both bank-2 labels show a formatted zero and are greyed, because
    // TLiveValues::Decode leaves the bank-2 fields holding whatever an earlier frame put there.
    const bool twoBanks = data.HasSecondBank();
    ShowText(labels.ApMot2, TLiveDisplay::BankTwoTimeText(twoBanks ? live.GasTime2 : 0));
    ShowText(labels.ApMot2Benz, TLiveDisplay::BankTwoTimeText(twoBanks ? live.PetrolTime2 : 0));
    labels.ApMot2->setEnabled(twoBanks);
    labels.ApMot2Benz->setEnabled(twoBanks);
    // A probe's voltage appears only when ProbeShown counts it as fitted; otherwise the label
    // shows the caller's not-available text.
    ShowText(labels.Lambda, TLiveValues::ProbeShown(data, 1) ? TLiveDisplay::VoltsText(live.Lambda1) : notAvailable);
    ShowText(labels.Lambda2, TLiveValues::ProbeShown(data, 2) ? TLiveDisplay::VoltsText(live.Lambda2) : notAvailable);
    ShowText(labels.Pressione, TLiveDisplay::PressureText(live.GasPressure, notAvailable));
    ShowText(labels.PressioneColl, TLiveDisplay::PressureText(live.ManifoldPressure, notAvailable));
    ShowText(labels.CorrGas, QString::number(live.GasCorrection));
    ShowText(labels.TempGas, TLiveDisplay::TemperatureText(live.GasTemp, GasTempFromRaw, notAvailable));
    ShowText(labels.TempRid, TLiveDisplay::TemperatureText(live.ReducerTemp, ReducerTempFromRaw, notAvailable));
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
        // Toggled flips the widget's current visibility, so the blink phase follows the widget's
        // state before the call; Unchanged leaves it alone between toggles.
        gas->setVisible(gas->isHidden());
        break;
    case TLiveDisplay::TGasSymbol::Unchanged:
        break;
    }
}

void TLiveIndicators::ShowLevel(const std::array<QWidget*, TLiveDisplay::LevelQuarters>& quarters, QWidget* reserve,
                                const TLiveDisplay::TLevelLamps& lamps)
{
    // Both arrays have LevelQuarters entries, so the index stays in range for each lamp.
    for (size_t i = 0; i < quarters.size(); ++i)
        quarters[i]->setVisible(lamps.Quarters[i]);
    reserve->setVisible(lamps.Reserve);
}

// Only a colour that changed is set: setting a palette costs a palette resolution on every poll.
void TLiveIndicators::ShowProbeCaption(QWidget* caption, const TLiveValues::TProbeCaption& look)
{
    // Only the Window role is compared, because SetWindowColour changes only that role.
    if (caption->palette().color(QPalette::Window) != look.Colour)
        SetWindowColour(caption, look.Colour);
    caption->setEnabled(look.Enabled);
}

void TLiveIndicators::SetWindowColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

TLiveIndicators::TErrorVerdict TLiveIndicators::ReadErrorVerdict(TStreamDati& data, bool connected)
{
    if (!connected)
        return TErrorVerdict::Unknown;
    // The loop stops at the first non-zero word, so all five words are read only when every one is
    // zero.
    for (unsigned word = 0; word < ErrorWords; ++word)
        if (data.GetDiagnosisWord(word, ErrorWordsKind) != 0)
            return TErrorVerdict::Present;
    return TErrorVerdict::None;
}

void TLiveIndicators::ShowErrorVerdict(QWidget* errors, QWidget* noErrors, QWidget* caption, TErrorVerdict verdict)
{
    // Unknown matches neither test, so both pictures are hidden and the caption is disabled.
    errors->setVisible(verdict == TErrorVerdict::Present);
    noErrors->setVisible(verdict == TErrorVerdict::None);
    caption->setEnabled(verdict == TErrorVerdict::Present);
}
