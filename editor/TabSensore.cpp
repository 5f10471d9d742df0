#include "TabSensore.h"

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TTabSensore::TTabSensore(QWidget* owner) : TConfigPage(owner, "TabSensore", QStringLiteral("SENSORI"))
{
    TPageBuilder b(this);
    GroupRifSensore = b.Panel("GroupRifSensore", 0);
    b.Combo("LabelSensoreLivello", "ComboSensoreLivello");
    const char* const entries[][2] = {{"LabelLivello1", "EditLivello1"},
                                      {"LabelLivello2", "EditLivello2"},
                                      {"LabelLivello3", "EditLivello3"},
                                      {"LabelLivello4", "EditLivello4"}};
    const char* const captions[] = {"R", "I", "II", "III"};
    for (int i = 0; i < 4; ++i) {
        EditLivello[i] = b.Entry(entries[i][0], entries[i][1], QLatin1String(captions[i]));
        EditLivello[i]->SetLimitValue(1, 255);
        EditLivello[i]->SetPrecision(1);
    }
    b.Button("ButtonAccetta", QStringLiteral("Conferma"));
    b.Button("ButtonMinLevel", QStringLiteral("MIN level"));
    b.Label("LabelMinLevel");
    b.Button("ButtonMaxLevel", QStringLiteral("MAX level"));
    b.Label("LabelMaxLevel");
    b.Button("ButtonFindLevel", QStringLiteral("FIND"));
    b.Label("LabelLivelloAD");
    LabLivello = b.Label("LabLivello", QStringLiteral("0"));

    b.Panel("PanelSensori", 1);
    b.Combo("LabelSensorePressione", "ComboSensorePressione");
    b.Combo("LabelTipoTempGas", "ComboTempRiduttore")
        ->addItems({QStringLiteral("2k"), QStringLiteral("4k7"), QStringLiteral("10k")});
    b.Combo("LabelTipoTempMot", "ComboTempMotore")
        ->addItems({QStringLiteral("2k2"), QStringLiteral("4k7"), QStringLiteral("10k")});

    // Never shown.
    QGroupBox* heating = b.Panel("PanelRiscaldamentoIniettori", 1);
    b.Check("CheckRiscaldamentoIniettori");
    EditPiccoRiscaldamento = b.Entry("LabelPiccoRiscaldamento", "EditPiccoRiscaldamento");
    EditPeriodoRiscaldamento = b.Entry("LabelPeriodoRiscaldamento", "EditPeriodoRiscaldamento");
    EditPiccoRiscaldamento->SetDataIndex(0);
    EditPeriodoRiscaldamento->SetDataIndex(1);
    heating->hide();
}
