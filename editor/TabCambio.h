// The changeover page: fuel, injectors, reducer, injection mode, cylinders, ignition and rpm
// signal, the changeover and its conditions, the return to petrol, engine options and the note.
#pragma once

#include "ConfigPage.h"

// Forward declarations are enough here because the class holds only pointers to these types.
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TKeyComboBox;
class TNumericEdit;
class TShape;

// The page's widgets are public pointers, all null until the constructor fills them. Code that
// uses the page reads them only after construction.
class TTabCambio : public TConfigPage
{
    Q_OBJECT
public:
    explicit TTabCambio(QWidget* owner);

    TKeyComboBox* ComboCarburante = nullptr;
    TKeyComboBox* ComboTipoIniettore = nullptr;
    // Each label stored beside a combo or entry is the one b.Caption() returns right after that
    // control is built.
    QLabel* LabelRiduttore = nullptr;
    TKeyComboBox* ComboRiduttore = nullptr;
    QLabel* LabelFullGroup = nullptr;
    TKeyComboBox* ComboFullGroup = nullptr;
    TKeyComboBox* ComboCilindri = nullptr;
    // Of the page's panels, only this one is kept as a field; the constructor drops the pointers
    // to the others.
    QGroupBox* PanelRedAttention = nullptr;
    QLabel* LabelAccensione = nullptr;
    TKeyComboBox* ComboAccensione = nullptr;
    QLabel* LabelSegnaleGiri = nullptr;
    TKeyComboBox* ComboSegnaleGiri = nullptr;
    QCheckBox* CheckSegnaleGiri = nullptr;
    QLabel* LabelCambio = nullptr;
    TKeyComboBox* ComboCambio = nullptr;
    QLabel* LabelGiriCambio = nullptr;
    TNumericEdit* EditGiriCambio = nullptr;
    QLabel* LabelTempRiduttore = nullptr;
    TNumericEdit* EditTempRiduttore = nullptr;
    QLabel* LabelRitardoCambio = nullptr;
    TNumericEdit* EditRitMin = nullptr;
    QLabel* LabelCicchetto = nullptr;
    TNumericEdit* EditCicchetto = nullptr;
    QLabel* LabelRitardoAttivazioneIniettori = nullptr;
    TNumericEdit* EditRitardoAttivazioneIniettori = nullptr;
    QLabel* LabelIstantaneo = nullptr;
    TNumericEdit* EditIstantaneoValue = nullptr;
    // This lamp is not linked through Follow, unlike the return-to-petrol and low gas-temperature
    // lamps, which show and hide with their checkboxes.
    TShape* ShapeIstantaneo = nullptr;
    QCheckBox* CheckRitornoBenzina = nullptr;
    TShape* ShapeCheckRitornoBenzina = nullptr;
    QLabel* LabelRitornoBenzina = nullptr;
    TNumericEdit* EditRitornoBenzina = nullptr;
    QLabel* LabelBassaPressione = nullptr;
    TNumericEdit* EditBassaPressione = nullptr;
    // The checkbox and EditTempGasBassa share one hand-made row, and ShapeTempGasBassa follows the
    // checkbox.
    QCheckBox* CheckTempGasBassa = nullptr;
    TShape* ShapeTempGasBassa = nullptr;
    TNumericEdit* EditTempGasBassa = nullptr;
    QCheckBox* CheckElettrovalvole = nullptr;
    QCheckBox* CheckPosteriore = nullptr;
    QCheckBox* CheckPartenzaGasCaldo = nullptr;
    TShape* ShapePartenzaGasCaldo = nullptr;
    QCheckBox* CheckValvetronik = nullptr;
    QCheckBox* CheckStartAndStop = nullptr;
    QCheckBox* CheckMultiAir = nullptr;
    QLineEdit* EditNoteConfig = nullptr;

    // Makes a shape show and hide with the control it marks.
    static void Follow(TShape* shape, QWidget* control);
};
