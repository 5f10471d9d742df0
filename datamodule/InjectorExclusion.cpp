// The gas-injector exclusion word of the first family: one bit per injector position that runs on
// petrol while the others run on gas. Written through the cache like every other value, so that
// the cache and any later write of the whole configuration hold the word the ECU has.
#include "StreamDati.h"

namespace {

constexpr int ExclusionParam = 172;
constexpr int WordMask = 0xFFFF;

} // namespace

bool TStreamDati::SetInjectorExclusionWord(int word)
{
    if (SecondFamily)
        return false;
    return WriteScalarThrough(StatusWord, Spec(ExclusionParam, psWord), word & WordMask, TMark::Mod);
}
