#include "TabCambio.h"

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int NoteLength = 64;
}

TTabCambio::TTabCambio(QWidget* owner) : TConfigPage(owner, "TabCambio", QStringLiteral("CAMBIO"))
{
    TPageBuilder b(this);
    b.Panel("PanelImpianto", 0);
    ComboCarburante = b.Combo("LabelCarburante", "ComboCarburante");
    ComboTipoIniettore = b.Combo("LabelTipoIniettore", "ComboTipoIniettore");
    ComboRiduttore = b.Combo("LabelRiduttore", "ComboRiduttore");
    LabelRiduttore = b.Caption();
    ComboFullGroup = b.Combo("LabelFullGroup", "ComboFullGroup");
    ComboCilindri = b.Combo("LabelCilindri", "ComboCilindri");

    b.Panel("PanelRedAttention", 0);
    ComboAccensione = b.Combo("LabelAccensione", "ComboAccensione");
    ComboSegnaleGiri = b.Combo("LabelSegnaleGiri", "ComboSegnaleGiri");
    CheckSegnaleGiri = b.Check("CheckSegnaleGiri");
    b.Label("LabelRedMessage");

    b.Panel("PanelCambio", 1);
    ComboCambio = b.Combo("LabelCambio", "ComboCambio");
    LabelCambio = b.Caption();
    EditGiriCambio = b.Entry("LabelGiriCambio", "EditGiriCambio");
    LabelGiriCambio = b.Caption();
    EditTempRiduttore = b.Entry("LabelTempRiduttore", "EditTempRiduttore");
    LabelTempRiduttore = b.Caption();
    EditRitMin = b.Entry("LabelRitardoCambio", "EditRitMin");
    LabelRitardoCambio = b.Caption();
    EditCicchetto = b.Entry("LabelCicchetto", "EditCicchetto");
    LabelCicchetto = b.Caption();
    EditRitardoAttivazioneIniettori = b.Entry("LabelRitardoAttivazioneIniettori", "EditRitardoAttivazioneIniettori");
    LabelRitardoAttivazioneIniettori = b.Caption();
    EditIstantaneoValue = b.Entry("LabelIstantaneo", "EditIstantaneoValue");
    LabelIstantaneo = b.Caption();

    b.Panel("PanelRitornoBenzina", 1);
    CheckRitornoBenzina = b.Check("CheckRitornoBenzina");
    EditRitornoBenzina = b.Entry("LabelRitornoBenzina", "EditRitornoBenzina");
    LabelRitornoBenzina = b.Caption();
    EditBassaPressione = b.Entry("LabelBassaPressione", "EditBassaPressione");
    CheckTempGasBassa = b.Check("CheckTempGasBassa");
    EditTempGasBassa = b.Entry("LabelTempGasBassa", "EditTempGasBassa");

    b.Panel("PanelOpzioni", 2);
    CheckElettrovalvole = b.Check("CheckElettrovalvole");
    CheckPosteriore = b.Check("CheckPosteriore");
    CheckPartenzaGasCaldo = b.Check("CheckPartenzaGasCaldo");
    CheckValvetronik = b.Check("CheckValvetronik");
    CheckStartAndStop = b.Check("CheckStartAndStop");
    CheckMultiAir = b.Check("CheckMultiAir");

    b.Panel("PanelNoteConfig", 2);
    b.Label("LabelTitleNoteConfig");
    EditNoteConfig = b.Row(new QLineEdit(b.Current()));
    EditNoteConfig->setObjectName(QStringLiteral("EditNoteConfig"));
    EditNoteConfig->setMaxLength(NoteLength);
}
