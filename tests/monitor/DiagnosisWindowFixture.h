// The diagnosis window on a data module whose protocol library talks to the simulated ECU on a
// pseudo-terminal: a connected four-cylinder ECU of level 2 running on petrol at 800 rpm.
#pragma once

#include "ParamFixture.h"

#include "FormDiagnosi.h"

#include <QTreeWidget>

#include <memory>

class TDiagnosisWindowFixture : public TParamFixture
{
protected:
    static constexpr uint8_t ErrorBytesParam = 29;
    static constexpr uint8_t InjectorErrorParam = 32;
    static constexpr uint8_t InjectorErrorHighParam = 34;
    static constexpr uint8_t PetrolSignalParam = 33;
    static constexpr uint8_t ExclusionParam = 172;

    void SetUp() override
    {
        TParamFixture::SetUp();
        StreamDati = Dati.get();
        SetCylinders(4);
        Dati->EcuLevel = 2;
        Dati->ConfigHeader[0] = 0; // not official: edits write no mark on the way
        SetEngine(800, 0);
        ASSERT_NO_FATAL_FAILURE(Connect());
    }

    void TearDown() override
    {
        Form.reset();
        StreamDati = nullptr;
        TParamFixture::TearDown();
    }

    void SetCylinders(int cylinders) { Dati->TipoIniezione = cylinders - 1; }

    void SetEngine(int rpm, uint8_t state)
    {
        std::vector<uint8_t> frame(30, 0);
        frame[0] = static_cast<uint8_t>(rpm);
        frame[1] = static_cast<uint8_t>(rpm >> 8);
        frame[11] = state;
        Sim.SetBlock(1, frame);
    }

    // Creates and shows the window, which activates it: a first full refresh.
    void Open()
    {
        Form = std::make_unique<TFormDiagnosi>(nullptr);
        Form->setWindowTitle(QStringLiteral("Diagnosis"));
        Form->show();
    }

    QStringList Captions() const
    {
        QStringList captions;
        for (int row = 0; row < Form->ListDiagnosi->topLevelItemCount(); ++row)
            captions << Form->ListDiagnosi->topLevelItem(row)->text(0);
        return captions;
    }

    QString Text(int id) const { return Dati->Translator->GetString(id); }

    // The texts of the boxes shown so far.
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const TMessageBoxRequest& box : Boxes.Shown())
            texts << box.Text;
        return texts;
    }

    // The component-test commands in the trace, by their data byte.
    std::vector<int> TestCommands() const
    {
        std::vector<int> data;
        for (const TBytes& frame : Sim.Trace())
            if (frame.size() == 4 && frame[0] == 0x01 && frame[1] == 33)
                data.push_back(frame[2]);
        return data;
    }

    std::unique_ptr<TFormDiagnosi> Form;
};
