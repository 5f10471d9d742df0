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

QLabel* ObdPicture(QWidget* owner, const char* name)
{
    auto* picture = new QLabel(owner);
    picture->setObjectName(QLatin1String(name));
    picture->setPixmap(ProgramImage(QLatin1String(name)));
    picture->setFixedSize(picture->pixmap().size());
    QSizePolicy policy = picture->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    picture->setSizePolicy(policy);
    picture->hide();
    return picture;
}

} // namespace

TTabAutoTar::TTabAutoTar(QWidget* owner) : TConfigPage(owner, "TabAutoTar", QStringLiteral("MODIFICA CALIBR"))
{
    TPageBuilder b(this);
    PanelObd = b.Panel("PanelObd", 0);
    auto* state = new QWidget(PanelObd);
    auto* pictures = new QHBoxLayout(state);
    pictures->setContentsMargins(0, 0, 0, 0);
    ImageObdOk = ObdPicture(state, "ImageObdOk");
    ImageObdKo = ObdPicture(state, "ImageObdKo");
    ImageObdInfo = ObdPicture(state, "ImageObdInfo");
    ImageObdError = ObdPicture(state, "ImageObdError");
    for (QLabel* picture : {ImageObdOk, ImageObdKo, ImageObdInfo, ImageObdError})
        pictures->addWidget(picture);
    pictures->addStretch();
    b.Row(state);
    b.Combo("LabelTipoObd", "ComboTipoObd");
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
