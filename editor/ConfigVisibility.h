// Which controls of the configuration window exist for the ECU and configuration in memory: the
// window's own rules, from the ECU type, the monofuel and fuel options and the changeover mode.
// Page loaders add their own rules for their controls.
#pragma once

struct TConfigVisibility
{
    struct TInputs
    {
        int EcuType = 0;
        bool Monofuel = false;      // option 0
        bool Cng = false;           // option 1
        int ChangeoverMode = 0;     // 2: start on gas
        bool ReturnToPetrolChecked = false;
    };

    static TConfigVisibility Of(const TInputs& in);

    bool Emissions = true;           // PanelEmissioni, DrawGridEmissioni, PanelObdLambda
    bool PetrolPageEnabled = true;   // ButtonBenzina
    bool LeaveLambdaAndPetrolPages = false;
    bool Reducer = true;             // LabelRiduttore, ComboRiduttore
    bool ChangeoverRpm = true;       // LabelGiriCambio, EditGiriCambio
    bool ChangeoverTemperature = true; // LabelTempRiduttore, EditTempRiduttore
    bool MinimumDelay = true;        // LabelRitardoCambio, EditRitMin
    bool Priming = true;             // LabelCicchetto, EditCicchetto
    bool LambdaType = true;          // LabelTipoLambda, ComboTipoLambda
    bool ReturnToPetrolCheck = true; // CheckRitornoBenzina, ShapeCheckRitornoBenzina
    bool ReturnToPetrolDelay = true; // LabelRitornoBenzina, EditRitornoBenzina
    bool Banks = true;               // PanelBancata1, PanelBancata2
    bool Obd = true;                 // PanelObd
    bool LeaningEnabled = true;      // PanelSmagrimento
    bool EnrichmentEnabled = true;   // PanelArricchimentoAcc
};
