/*
 * Builds the sensors page: the level-sensor type, four level thresholds with buttons that record
 * and show readings, the live level, the sensor-type combos, and an injector-heating panel that is
 * built but hidden. ButtonWithReading pairs each recording button with a label that starts at 0.
 * The level entries and the heating entries get their limits and precision in the constructor.
 */
#include "TabSensore.h"

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The upper limit of each level entry; the lower limit is 1.
constexpr int MaxLevel = 255;
constexpr int MaxHeatingPeak = 10000; // us
constexpr int MaxHeatingPeriod = 25;  // ms
constexpr int ReadingWidth = 40;

// A button with the label beside it that shows what the button recorded.
QLabel* ButtonWithReading(TPageBuilder& b, QPushButton*& button, const char* buttonName, const QString& caption,
                          const char* labelName)
{
    // The row goes into the builder's current panel, so call this while GroupRifSensore is the
    // open panel.
    auto* row = new QWidget(b.Current());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    button = new QPushButton(caption, row);
    button->setObjectName(QLatin1String(buttonName));
    QLabel* reading = TPageBuilder::NewLabel(row, labelName, QStringLiteral("0"));
    // The reading is kept at least 40 pixels wide, and the stretch after it keeps the button and
    // reading on the left.
    reading->setMinimumWidth(ReadingWidth);
    layout->addWidget(button);
    layout->addWidget(reading);
    layout->addStretch(1);
    b.Row(row);
    return reading;
}

} // namespace

TTabSensore::TTabSensore(QWidget* owner) : TConfigPage(owner, "TabSensore", QStringLiteral("SENSORI"))
{
    TPageBuilder b(this);
    b.Panel("PanelSensoreLivello", 0);
    ComboSensore = b.Combo("LabelSensoreLivello", "ComboSensore", QStringLiteral("Sensore di livello"));

    GroupRifSensore = b.Panel("GroupRifSensore", 0);
    // Both tables have four rows, matching i from 0 to 3. Entry i gets caption i, so
    // EditLivello[0] shows R and EditLivello[3] shows III.
    const char* const entries[][2] = {{"LabelLivello1", "EditLivello1"},
                                      {"LabelLivello2", "EditLivello2"},
                                      {"LabelLivello3", "EditLivello3"},
                                      {"LabelLivello4", "EditLivello4"}};
    const char* const captions[] = {"R", "I", "II", "III"};
    for (int i = 0; i < 4; ++i) {
        EditLivello[i] = b.Entry(entries[i][0], entries[i][1], QLatin1String(captions[i]));
        // Each level accepts 1 to 255, with precision 1.
        EditLivello[i]->SetLimitValue(1, MaxLevel);
        EditLivello[i]->SetPrecision(1);
    }
    ButtonAccetta = b.Button("ButtonAccetta", QStringLiteral("Conferma"));
    LabelMinLevel = ButtonWithReading(b, ButtonMinLevel, "ButtonMinLevel", QStringLiteral("MIN level"), "LabelMinLevel");
    LabelMaxLevel = ButtonWithReading(b, ButtonMaxLevel, "ButtonMaxLevel", QStringLiteral("MAX level"), "LabelMaxLevel");
    ButtonFindLevel = b.Button("ButtonFindLevel", QStringLiteral("FIND"));
    auto* live = new QWidget(GroupRifSensore);
    auto* liveLayout = new QHBoxLayout(live);
    liveLayout->setContentsMargins(0, 0, 0, 0);
    liveLayout->addWidget(TPageBuilder::NewLabel(live, "LabelLivelloAD", QStringLiteral("Livello")));
    // The live level starts at 0 until other code updates it.
    LabLivello = TPageBuilder::NewLabel(live, "LabLivello", QStringLiteral("0"));
    liveLayout->addWidget(LabLivello);
    liveLayout->addStretch(1);
    b.Row(live);

    b.Panel("PanelSensori", 1);
    ComboSensorePressione = b.Combo("LabelSensorePressione", "ComboSensorePressione", QStringLiteral("Sensore pressione"));
    ComboTempRiduttore = b.Combo("LabelTipoTempGas", "ComboTempRiduttore", QStringLiteral("NTC temp gas"));
    LabelTipoTempGas = b.Caption();
    // The items are added in this order, so 2k, 4k7 and 10k have indexes 0, 1 and 2.
    ComboTempRiduttore->addItems({QStringLiteral("2k"), QStringLiteral("4k7"), QStringLiteral("10k")});
    ComboTempMotore = b.Combo("LabelTipoTempMot", "ComboTempMotore", QStringLiteral("NTC temp motore"));
    LabelTipoTempMot = b.Caption();
    ComboTempMotore->addItems({QStringLiteral("2k2"), QStringLiteral("4k7"), QStringLiteral("10k")});
    ComboSensoreMap = b.Combo("LabelSensoreMap", "ComboSensoreMap", QStringLiteral("MAP"));
    LabelSensoreMap = b.Caption();
    ComboSensoreMap->addItems({QStringLiteral("Standard"), QStringLiteral("Custom")});
    // The MAP combo and its caption are built with their items but start hidden.
    LabelSensoreMap->hide();
    ComboSensoreMap->hide();

    // Never shown.
    PanelRiscaldamento = b.Panel("PanelRiscaldamento", 1);
    // The heating panel is filled completely and then hidden as a whole at the end, so its entries
    // keep their settings even though none of them shows.
    CheckRiscaldamentoIniettori = b.Check("CheckRiscaldamentoIniettori");
    EditPiccoRiscaldamento = b.Entry("LabelPiccoRiscaldamento", "EditPiccoRiscaldamento");
    LabelPiccoRiscaldamento = b.Caption();
    EditPeriodoRiscaldamento = b.Entry("LabelPeriodoRiscaldamento", "EditPeriodoRiscaldamento");
    LabelPeriodoRiscaldamento = b.Caption();
    // The peak takes data index 0 and the period data index 1.
    EditPiccoRiscaldamento->SetDataIndex(0);
    EditPeriodoRiscaldamento->SetDataIndex(1);
    // The peak accepts 1 to 10000 us and the period 1 to 25 ms.
    EditPiccoRiscaldamento->SetLimitValue(1, MaxHeatingPeak);
    EditPeriodoRiscaldamento->SetLimitValue(1, MaxHeatingPeriod);
    EditPiccoRiscaldamento->SetPrecision(1);
    EditPeriodoRiscaldamento->SetPrecision(1);
    // The units are written into each entry's own unit label.
    EditPiccoRiscaldamento->UnitLabel()->setText(QStringLiteral("us"));
    EditPeriodoRiscaldamento->UnitLabel()->setText(QStringLiteral("ms"));
    PanelRiscaldamento->hide();
}
