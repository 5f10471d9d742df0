// What the live panels of the windows do with the display rules: the fuel pictures, the tank level
// lamps, the lambda captions and the error pictures, set on the window's own widgets.
#pragma once

#include "LiveDisplay.h"
#include "LiveValues.h"

#include <array>

class QLabel;
class QWidget;
class TStreamDati;

// The value labels a live panel has, under the names both windows give them.
struct TLiveValueLabels
{
    QLabel* Giri;
    QLabel* ApMot;
    QLabel* ApMotBenz;
    QLabel* ApMot2;
    QLabel* ApMot2Benz;
    QLabel* Lambda;
    QLabel* Lambda2;
    QLabel* Pressione;
    QLabel* PressioneColl;
    QLabel* CorrGas;
    QLabel* TempGas;
    QLabel* TempRid;
};

class TLiveIndicators
{
public:
    // The values of the newest frame; bank 2 greyed and zero without a second bank.
    static void ShowValues(const TLiveValueLabels& labels, const TLiveValues& live, const TStreamDati& data,
                           const QString& notAvailable);
    static void ShowFuel(QWidget* petrol, QWidget* gas, const TLiveDisplay::TFuelSymbols& symbols);
    static void ShowLevel(const std::array<QWidget*, TLiveDisplay::LevelQuarters>& quarters, QWidget* reserve,
                          const TLiveDisplay::TLevelLamps& lamps);
    static void ShowProbeCaption(QWidget* caption, const TLiveValues::TProbeCaption& look);

    // What the ECU's error words say: errors, none, or nothing without an ECU.
    enum class TErrorVerdict { Unknown, None, Present };
    // Reads the error words 0 to 4 from the ECU until one is not 0; Unknown off line.
    static TErrorVerdict ReadErrorVerdict(TStreamDati& data, bool connected);
    // The error picture with its caption enabled, or the no-error picture; neither, and the
    // caption disabled, while the verdict is unknown.
    static void ShowErrorVerdict(QWidget* errors, QWidget* noErrors, QWidget* caption, TErrorVerdict verdict);
    // The window colour a panel or caption is filled with.
    static void SetWindowColour(QWidget* widget, const QColor& colour);
};
