// The two rows of the injector sequences: row 0 the petrol injector order (182 marks a position
// not in use), row 1 the gas-injector outputs each position drives.
#include "StreamDati.h"

#include <array>

namespace {

constexpr int FirstFamilySequenceParam = 13;
constexpr int SecondFamilySequenceParam = 160;
constexpr int InjectorOrderParam = 14; // the first family's 8-entry injector order
constexpr int Positions = 8;
constexpr int Unused = 182;
constexpr int CylinderCodeMask = 0xF;

using TMasks = std::array<int, Positions>;

// Gas-injector output masks of the positions, by cylinder code (cylinders - 1). Codes 0 and
// above 7 drive nothing.
constexpr std::array<TMasks, 8> InjectorOutputMasks = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 2, 0, 0, 0, 0, 0, 0},
    {1, 2, 12, 0, 0, 0, 0, 0},
    {1, 2, 4, 8, 0, 0, 0, 0},
    {1, 2, 12, 0, 16, 32, 0, 0},
    {1, 2, 12, 0, 16, 32, 192, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 2, 4, 8, 16, 32, 64, 128},
}};

const TMasks& MasksOf(int32_t tipoIniezione)
{
    const int code = tipoIniezione & CylinderCodeMask;
    return InjectorOutputMasks[code < static_cast<int>(InjectorOutputMasks.size()) ? code : 0];
}

} // namespace

int TStreamDati::GetInjectionSequence(unsigned row, unsigned i) const
{
    return row < 2 && i < Positions ? InjectionSequence[row * Positions + i] : 0;
}

void TStreamDati::SetInjectionSequence(unsigned row, unsigned i, int value)
{
    if (row >= 2 || i >= Positions)
        return;
    const int param = SecondFamily ? SecondFamilySequenceParam : FirstFamilySequenceParam;
    WriteCellThrough(InjectionSequence[row * Positions + i], Spec(param), static_cast<int>(row),
                     static_cast<int>(i), value, TMark::Ack);
}

void TStreamDati::SetDefaultInjectionSequence()
{
    const TMasks& masks = MasksOf(TipoIniezione);
    for (int i = 0; i < Positions; ++i) {
        SetInjectionSequence(1, i, masks[i]);
        SetInjectionSequence(0, i, masks[i] != 0 ? i : Unused);
    }
}

// Only the first family keeps the injector order apart, as parameter 14; in the second family
// that number holds another value and the order is row 0 of the sequence parameter itself.
int TStreamDati::VerifyInjectionSequence()
{
    if (SecondFamily)
        return -2;
    int32_t order[Positions] = {0, 1, 2, 3, Unused, Unused, Unused, Unused};
    const bool read = ReadArrayFromEcu(Spec(InjectorOrderParam), order, Positions);
    const uint32_t flags = Protocol() ? Protocol()->GetErrorFlags() : 0;
    // A refusal alone is the ECU saying it has no such parameter, whether or not the read
    // reported failure.
    if (flags == efEcuRejected || (read && (flags & efEcuRejected)))
        return -2;
    if (!read)
        return -1;
    const TMasks& masks = MasksOf(TipoIniezione);
    uint32_t seen = 0;
    for (int i = 0; i < Positions; ++i) {
        const int e = order[i];
        if (e != Unused) {
            if (seen & (1u << (static_cast<uint32_t>(e) % 32)))
                return -3;
            if (e >= Positions || e < 0)
                return -4;
            seen |= 1u << e;
        } else if (masks[i] != 0) {
            return -5;
        }
    }
    for (int i = 0; i < Positions; ++i)
        SetInjectionSequence(0, i, order[i]);
    return 0;
}

bool TStreamDati::RotateInjectionSequence(int n)
{
    const TMasks& masks = MasksOf(TipoIniezione);
    auto order = [this](int k) { return InjectionSequence[k]; };
    auto used = [&](int k) { return (order(k) & 0xFF) != Unused; };
    for (int i = 0; i < Positions; ++i) {
        if (!used(i)) {
            SetInjectionSequence(1, i, 0);
            continue;
        }
        int k = 0;
        while (k < Positions && order(k) != i)
            ++k;
        if (k == Positions)
            return false;
        for (int step = 0; step < n;) {
            k = (k + 1) % Positions;
            if (used(k))
                ++step;
        }
        if (order(k) >= Positions || order(k) < 0)
            return false;
        SetInjectionSequence(1, i, masks[order(k)]);
    }
    return true;
}
