/*
 * Holds the fixed table of numeric entries bound to data-module variables and hands it out as a
 * read-only span. Each row names the control, the variable code and element, the limits, the step,
 * the unit and the commit path.
 */
#include "ConfigBindings.h"

namespace {

// Shared and Own give the SharedCommit column a readable value. Shared rows commit through the
// window's shared path; Own rows commit through a handler on their own page.
constexpr bool Shared = true;
constexpr bool Own = false;

// Code 170 appears twice, with elements 0 and 1, so two entries edit elements of one variable.
// Every other row uses -1, which marks a plain variable.
constexpr TConfigBinding Bindings[] = {
    // changeover page
    {"EditGiriCambio", 16, -1, 400, 3000, 50, "RPM", Shared},
    {"EditTempRiduttore", 15, -1, -40, 120, 1, "°C", Shared},
    {"EditRitMin", 17, -1, 0, 250, 1, "s", Own},
    {"EditCicchetto", 110, -1, 0, 4.8, 0.02, "s", Shared},
    {"EditRitornoBenzina", 62, -1, 0, 3, 1, "s", Shared},
    {"EditRitardoAttivazioneIniettori", 207, -1, 0, 5000, 1, "ms", Shared},
    // lambda page
    {"EditRitardoGiriEmulazione", 135, -1, 0, 255, 1, "s", Shared},
    {"EditLivEmulAlto", 71, -1, 0, 4.9, 0.02, "V", Shared},
    {"EditLivEmulBasso", 72, -1, 0, 4.9, 0.02, "V", Shared},
    {"EditLivEmulCutoff", 170, 0, 0, 4.9, 0.02, "V", Shared},
    {"EditLivEmulStabilizzato", 170, 1, 0, 4.9, 0.02, "V", Shared},
    {"EditSmagrRientroCutoff", 136, -1, -100, 100, 1, "%", Shared},
    {"EditNumeroIniettateSmagr", 137, -1, 0, 254, 1, "", Shared},
    // K-map page
    {"EditCorrBancata2", 158, -1, -20, 20, 1, "", Own},
    // petrol page
    {"EditGiriSupBenzina", 100, -1, 100, 9000, 1, "rpm", Shared},
    {"EditRpmForSplitFuel", 200, -1, 400, 8000, 1, "rpm", Shared},
    // calibration page
    {"EditSmagrimento", 22, -1, 0, 50, 1, "", Shared},
};

} // namespace

std::span<const TConfigBinding> ConfigBindings()
{
    // The span views an array of static storage, so it stays valid for the whole run.
    return Bindings;
}
