// The live view on a data module whose protocol library talks to the simulated ECU on a
// pseudo-terminal: a connected ECU with two banks and a clock factor of 2560, streaming the live
// frame a test sets.
#pragma once

#include "ParamFixture.h"

#include "FormVisualizza.h"

#include <memory>

// A live frame with bytes set at their offsets, 16-bit values low byte first.
struct TFrameField
{
    int Offset;
    int Value;
    int Width = 1;
};

inline std::vector<uint8_t> LiveFrameOf(std::initializer_list<TFrameField> fields, int size = 30)
{
    std::vector<uint8_t> frame(static_cast<size_t>(size), 0);
    for (const TFrameField& f : fields) {
        if (f.Offset >= size)
            continue;
        frame[static_cast<size_t>(f.Offset)] = static_cast<uint8_t>(f.Value);
        if (f.Width == 2 && f.Offset + 1 < size)
            frame[static_cast<size_t>(f.Offset) + 1] = static_cast<uint8_t>(f.Value >> 8);
    }
    return frame;
}

class TLiveViewFixture : public TParamFixture
{
protected:
    static constexpr uint8_t ErrorBytesParam = 29;

    void SetUp() override
    {
        TParamFixture::SetUp();
        StreamDati = Dati.get();
        Dati->ClockFactor = 2560;
        Dati->ConfigHeader[0] = 0;
        Sim.SetBlock(8, std::vector<uint8_t>(50, 0));
        ASSERT_NO_FATAL_FAILURE(Connect());
    }

    void TearDown() override
    {
        Form.reset();
        StreamDati = nullptr;
        TParamFixture::TearDown();
    }

    void Open(int mode = TFormVisualizza::LiveView)
    {
        Form = std::make_unique<TFormVisualizza>(nullptr, mode);
        Form->setWindowTitle(QStringLiteral("Live"));
        Form->show();
    }

    QString Text(int id) const { return Dati->Translator->GetString(id); }

    // The self-calibration commands (18 to 21) in the trace, by their code.
    std::vector<int> CalibrationCommands() const
    {
        std::vector<int> codes;
        for (const TBytes& frame : Sim.Trace())
            if (frame.size() >= 3 && (frame[0] >> 3) == 0 && frame[1] >= 18 && frame[1] <= 21)
                codes.push_back(frame[1]);
        return codes;
    }

    std::unique_ptr<TFormVisualizza> Form;
};
