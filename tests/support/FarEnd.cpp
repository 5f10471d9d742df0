/*
 * Keeps a process-wide registry of far-end tally sources keyed by line path, behind a recursive
 * mutex. FarEndTally prefers a registered source and otherwise falls back to the ECU simulator's
 * tally for that path.
 */
#include "FarEnd.h"

#include "EcuSimulator.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

std::recursive_mutex RegistryMutex; // a source may ask for the tally of its own partner
std::map<std::string, TFarEndSource> Registered;

} // namespace

void RegisterFarEnd(const std::string& path, TFarEndSource source)
{
    std::lock_guard lock(RegistryMutex);
    Registered[path] = std::move(source);
}

void UnregisterFarEnd(const std::string& path)
{
    std::lock_guard lock(RegistryMutex);
    Registered.erase(path);
}

std::optional<TFarEndTally> FarEndTally(const std::string& path)
{
    {
        std::lock_guard lock(RegistryMutex);
        const auto found = Registered.find(path);
        if (found != Registered.end())
            return found->second();
    }
    const std::optional<TLineTally> ecu = TEcuSimulator::TallyOf(path);
    if (!ecu)
        return std::nullopt;
    // The simulator's tally always counts as quiet.
    return TFarEndTally{ecu->Handled, true, ecu->Sent, ecu->Idle};
}
