/*
 * Builds the changeover page in its constructor with a TPageBuilder, panel by panel, and keeps the
 * widgets that other code needs in public fields. A small event filter, TShapeFollower, ties a
 * marker shape's visibility to the control it marks. Follow creates one follower for each pair,
 * owned by the shape, so later show or hide calls on the control also show or hide the shape. Two
 * rows, the low gas-temperature switch and the note, are put together by hand and then given to
 * the builder.
 */
#include "TabCambio.h"

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"
#include "Shape.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The note field accepts at most 64 characters, and QLineEdit cuts off longer text, whether typed
// or set.
constexpr int NoteLength = 64;
// The fixed gap, in pixels, after the temperature entry inside its hand-made row.
constexpr int UnitRoom = 36;
const QColor MarkColour(0xCC, 0xE5, 0xFF);

// Shows and hides a shape whenever its control is shown or hidden on its own.
class TShapeFollower : public QObject
{
public:
    // Parenting the follower to the shape makes Qt delete it together with the shape, so Follow
    // needs no cleanup. The shape starts out matching the control. isHidden is true only when the
    // control itself was hidden, so a control that sits inside a hidden panel still leaves its
    // shape visible.
    TShapeFollower(TShape* shape, QWidget* control) : QObject(shape), Shape(shape)
    {
        control->installEventFilter(this);
        Shape->setVisible(!control->isHidden());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ShowToParent and HideToParent arrive when the control itself is shown or hidden, not
        // when an ancestor panel or page is. The shape therefore follows only explicit toggles of
        // its control.
        if (event->type() == QEvent::ShowToParent)
            Shape->show();
        else if (event->type() == QEvent::HideToParent)
            Shape->hide();
        // The base filter returns false, so the control still receives every event.
        return QObject::eventFilter(watched, event);
    }

private:
    TShape* Shape;
};

} // namespace

void TTabCambio::Follow(TShape* shape, QWidget* control)
{
    // The follower is not stored anywhere, because its parent, the shape, owns it. Call this only
    // after both widgets exist.
    new TShapeFollower(shape, control);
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
    LabelFullGroup = b.Caption();
    ComboCilindri = b.Combo("LabelCilindri", "ComboCilindri");

    PanelRedAttention = b.Panel("PanelRedAttention", 0);
    ComboAccensione = b.Combo("LabelAccensione", "ComboAccensione");
    LabelAccensione = b.Caption();
    ComboSegnaleGiri = b.Combo("LabelSegnaleGiri", "ComboSegnaleGiri");
    LabelSegnaleGiri = b.Caption();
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
    ShapeIstantaneo = b.Lamp("ShapeIstantaneo", MarkColour);

    b.Panel("PanelRitornoBenzina", 1);
    CheckRitornoBenzina = b.Check("CheckRitornoBenzina");
    ShapeCheckRitornoBenzina = b.Lamp("ShapeCheckRitornoBenzina", MarkColour);
    // Follow is called after the lamp is created, since both pointers must be valid. The
    // checkbox's current hidden state is copied to the lamp at once.
    Follow(ShapeCheckRitornoBenzina, CheckRitornoBenzina);
    EditRitornoBenzina = b.Entry("LabelRitornoBenzina", "EditRitornoBenzina");
    LabelRitornoBenzina = b.Caption();
    EditBassaPressione = b.Entry("LabelBassaPressione", "EditBassaPressione");
    LabelBassaPressione = b.Caption();
    // The low gas-temperature switch with its threshold beside it.
    auto* lowTemperature = new QWidget(b.Current());
    // The switch and its threshold share one hand-made row. The checkbox is created directly, not
    // through b.Check, so that it sits on the same line as the entry.
    auto* row = new QHBoxLayout(lowTemperature);
    row->setContentsMargins(0, 0, 0, 0);
    CheckTempGasBassa = new QCheckBox(lowTemperature);
    CheckTempGasBassa->setObjectName(QStringLiteral("CheckTempGasBassa"));
    row->addWidget(CheckTempGasBassa);
    EditTempGasBassa = TPageBuilder::NewEntry(lowTemperature, "EditTempGasBassa");
    row->addWidget(EditTempGasBassa);
    row->addSpacing(UnitRoom);
    row->addStretch();
    b.Row(lowTemperature);
    ShapeTempGasBassa = b.Lamp("ShapeTempGasBassa", MarkColour);
    Follow(ShapeTempGasBassa, CheckTempGasBassa);

    b.Panel("PanelOpzioni", 2);
    CheckElettrovalvole = b.Check("CheckElettrovalvole");
    CheckPosteriore = b.Check("CheckPosteriore");
    CheckPartenzaGasCaldo = b.Check("CheckPartenzaGasCaldo");
    ShapePartenzaGasCaldo = b.Lamp("ShapePartenzaGasCaldo", MarkColour);
    CheckValvetronik = b.Check("CheckValvetronik");
    CheckStartAndStop = b.Check("CheckStartAndStop");
    CheckMultiAir = b.Check("CheckMultiAir");

    b.Panel("PanelNoteConfig", 2);
    b.Label("LabelTitleNoteConfig");
    // b.Row returns the line edit it was given, so the name and the length limit are set on the
    // widget that is laid out.
    EditNoteConfig = b.Row(new QLineEdit(b.Current()));
    EditNoteConfig->setObjectName(QStringLiteral("EditNoteConfig"));
    EditNoteConfig->setMaxLength(NoteLength);
}
