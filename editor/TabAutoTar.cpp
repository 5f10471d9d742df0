#include "TabAutoTar.h"

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"
#include "ProgramImages.h"
#include "Shape.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

const QColor EnrichmentRed(Qt::red);
const QStringList ObdConnections = {QStringLiteral("Auto"),
                                    QStringLiteral("1: ISO9141-2"),
                                    QStringLiteral("2: KWP-2000 Fast Init"),
                                    QStringLiteral("3: KWP-2000 Slow Init"),
                                    QStringLiteral("6: CAN Standard 250 kbps"),
                                    QStringLiteral("7: CAN Extended 250 kbps"),
                                    QStringLiteral("8: CAN Standard 500 kbps"),
                                    QStringLiteral("9: CAN Extended 500 kbps"),
                                    QStringLiteral("None")};

} // namespace

TTabAutoTar::TTabAutoTar(QWidget* owner) : TConfigPage(owner, "TabAutoTar", QStringLiteral("MODIFICA CALIBR"))
{
    TPageBuilder b(this);
    PanelObd = b.Panel("PanelObd", 0);
    auto* state = new QWidget(PanelObd);
    auto* pictures = new QHBoxLayout(state);
    pictures->setContentsMargins(0, 0, 0, 0);
    ImageObdOk = TPageBuilder::NewPicture(state, "ImageObdOk");
    ImageObdKo = TPageBuilder::NewPicture(state, "ImageObdKo");
    ImageObdInfo = TPageBuilder::NewPicture(state, "ImageObdInfo");
    ImageObdError = TPageBuilder::NewPicture(state, "ImageObdError");
    for (QLabel* picture : {ImageObdOk, ImageObdKo, ImageObdInfo, ImageObdError})
        pictures->addWidget(picture);
    pictures->addStretch();
    b.Row(state);
    b.Combo("LabelTipoObd", "ComboTipoObd")->addItems(ObdConnections);
    CheckAdattativita = b.Check("CheckAdattativita");
    b.Label("LabelTipoCorrettori");
    b.Radio("RadioAdattaDiritti")->setChecked(true);
    b.Label("LabelAdattaNota1");
    b.Radio("RadioAdattaInvertiti");
    b.Label("LabelAdattaNota2");
    CheckAzzeraErroriObd = b.Check("CheckAzzeraErroriObd");
    CheckAzzeraBlackListObd = b.Check("CheckAzzeraBlackListObd");

    PanelExtraInj = b.Panel("PanelExtraInj", 1);
    CheckTagliaExtraIniettate = b.Check("CheckTagliaExtraIniettate");
    b.Check("CheckExtraInj");

    PanelArricchimentoAcc = b.Panel("PanelArricchimentoAcc", 1);
    LabelArricchimento = b.Label("LabelArricchimento");
    ShapeArricchimentoOn = b.Lamp("ShapeArricchimentoOn", EnrichmentRed);
    ShapeArricchimentoOn->hide();
    PanelArricchimento = b.Panel("PanelArricchimento", 1);
    PanelArricchimento->hide();

    PanelGasBenzina = b.Panel("PanelGasBenzina", 1);
    b.Check("CheckModificaSequenza2");
    b.Label("LabelSequenzaBenzina");
    b.Check("CheckIstantaneo");

    PanelSmagrimento = b.Panel("PanelSmagrimento", 1);
    EditSmagrimento = b.Entry("LabelSmagrimento", "EditSmagrimento");
    LabelSmagrimento = b.Caption();
}
