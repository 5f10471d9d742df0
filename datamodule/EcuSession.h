// TEcuSession: the program's session with the ECU, apart from any window. It runs the connection
// (the ECU found and identified, its family and the program's version checked, its configuration
// read, or the variant's defaults written into an ECU that was reset), the fallback to the
// variant's off-line configuration when that fails, and the end of the session. It shows nothing:
// it reports the stages it reaches and returns what happened, and the window that runs it shows
// the wait window and the messages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class TStreamDati;

class TEcuSession
{
public:
    // How a connection ended; every outcome but Connected leaves the session off line with the
    // variant's default configuration (see Code for the code an installer is shown).
    enum class TOutcome {
        Connected,
        NoInterface,   // C01: no interface with an ECU answered
        ReadFailed,    // C06: the configuration could not be read, or the session ended while it moved
        Family,        // C03: the ECU family is not supported
        ProgramVersion, // C04: the ECU needs a newer program
        NotIdentified, // C05: the ECU answered but could not be identified
    };

    // The points of a connection that the caller may show, in the order they come.
    enum class TStage {
        VersionWarning,       // the ECU asks for a newer program but accepts this one; before the configuration moves
        ReadingState,         // the configuration begins to move: the ECU's state is read, the variant's defaults loaded
        WritingDefaults,      // the ECU was reset: it gets the variant's defaults
        ReadingConfiguration, // the ECU's own configuration is read
        DefaultsNotWritten,   // writing the defaults into the reset ECU failed; the connection goes on
        EndingOffline,        // the connection failed: the off-line fallback runs next
    };
    using TStageHandler = std::function<void(TStage)>;

    struct TConnectOptions
    {
        // The connection runs for the reset from the PC: an ECU that knows its injector keeps the
        // one the installer chose before the reset.
        bool ResetFromPc = false;
    };

    struct TConnectResult
    {
        TOutcome Outcome = TOutcome::Connected;
        bool VersionWarning = false;     // the ECU asked for a newer program and accepted this one
        bool EcuWasReset = false;        // the ECU was in its reset state
        bool DefaultsNotWritten = false; // writing the defaults into the reset ECU failed
    };

    explicit TEcuSession(TStreamDati& data);

    // The running program's version as the ECU compares it (major << 8 | minor); 0 until set.
    void SetProgramNumber(int number) { ProgramNumber = number; }

    // The connection on the first interface that finds an ECU, its stages reported to onStage
    // as they begin.
    TConnectResult Connect(const TConnectOptions& options, const TStageHandler& onStage = {});
    // Ends the session. Clearing the cached running times is no edit of the configuration: it
    // stays as modified and as official as it was.
    void Disconnect();
    // The variant's built-in configuration for the off-line ECU type, with the off-line identity.
    void LoadOfflineDefaults();

    // ---- Reset from the PC
    enum class TResetRequest {
        Requested,    // the ECU holds its reset state: the next connection writes the defaults into it
        NotConnected, // no session: nothing was sent
        ReadFailed,   // the ECU's flags could not be read: nothing was written
        WriteRefused, // the ECU did not take its reset state
    };
    // Puts the ECU into its reset state: its flags (parameter 1) are read and written back with
    // the reset bit set and every other bit as it was. Without the flags nothing is written, so
    // that no guess overwrites them.
    TResetRequest RequestReset();
    // Off line: the variant's built-in configuration for the off-line ECU type, for the fuel and
    // the injection group mode of the configuration in memory, with the off-line identity.
    void ResetOffline();

    // The ECU type when its family is supported, else 0; an ECU in its boot loader by the type
    // its identity names.
    uint8_t CheckEcuFamily() const;
    // Whether the ECU in memory shows a second lambda probe.
    bool HasSecondProbe() const;

    // ---- Live steps of the windows that poll by themselves
    // An ECU session is open.
    bool IsConnected() const;
    // Reads the petrol ECU's OBD status block into a buffer of the given capacity, cleared first;
    // the reply's length (bytes beyond the capacity dropped), or -1 without a session or when the
    // read failed.
    int ReadObdStatus(uint8_t* buffer, int capacity);
    // Commands the fuel the engine runs on, then the other one, then hands the choice back to the
    // ECU, with a pause after each step; nothing off line, where there is no engine to switch.
    // False when nothing was sent.
    bool SwitchFuel(bool runningOnGas);
    static constexpr uint32_t FuelSwitchPauseMs = 500;
    // The ECU's level (parameter 21) as the ECU reports it now, not as memory holds it; 0 without
    // a session or when the read failed.
    int ReadEcuLevel();

    // ---- Calibration reload: the variant's built-in calibration for the settings now in force
    // replaces the ECU's, after a change of fuel, injection group mode or injector, or a map reset.
    enum class TGroupModeRule {
        Apply, // with the full-group mode now set: the default time axis and a restart
        Keep,  // with the full-group mode set before: the default time axis and the mode kept
    };
    struct TReloadVariant
    {
        int Groups;
        bool Progress;
        TGroupModeRule Rule;
        bool SettingWritten; // the caller wrote a setting just before: the ECU gets a pause first
    };
    static const TReloadVariant ReloadFullGroup; // the injection group mode changed
    static const TReloadVariant ReloadFuel;      // the fuel changed
    static const TReloadVariant ReloadInjector;  // the injector type changed
    static const TReloadVariant ReloadMapReset;  // the K map is reset
    struct TReloadResult
    {
        bool TransferOk = false;  // the built-in calibration was loaded and written
        bool AxisWritten = false; // the default time axis was written
        bool Restarted = false;   // the ECU applied its settings and came back
    };
    static constexpr uint32_t ReloadPauseMs = 200;
    static constexpr std::array<double, 12> DefaultKMapTinjAxis = {1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 6, 8, 10, 13};
    // Runs before, the transfer, the variant's group-mode rule and after. A failed transfer
    // (which has shown its own prompt) leaves the time axis, the mode and the ECU as they are.
    TReloadResult ReloadDefaultCalibration(const TReloadVariant& variant, const std::function<void()>& before = {},
                                           const std::function<void()>& after = {});

    // The error code of an outcome ("C01" ...); empty for Connected.
    static const char* Code(TOutcome outcome);
    // The cylinders a reset ECU of this type gets.
    static int CylindersOfType(int ecuType);

    // ---- Rules
    static constexpr std::array<uint8_t, 11> SupportedFamilies = {30, 31, 50, 53, 54, 55, 56, 79, 80, 88, 93};
    static constexpr std::array<uint8_t, 3> SixCylinderTypes = {31, 38, 56};
    static constexpr uint8_t TenCylinderType = 53;
    static constexpr std::array<uint8_t, 3> NoSecondProbeTypes = {50, 79, 88};
    static constexpr int OfflineEcuType = 55;

    // The differential-pressure correction a reset six-cylinder ECU gets where the variant has the
    // feature for it.
    struct TCorrectionPoint
    {
        double Bar;
        double Percent;
    };
    static constexpr std::array<TCorrectionPoint, 15> DiffPressureCorrection = {{{0.7, 44.5},
                                                                                 {0.8, 40.2},
                                                                                 {0.9, 35.8},
                                                                                 {1.0, 31.5},
                                                                                 {1.1, 27.2},
                                                                                 {1.2, 23.0},
                                                                                 {1.3, 19.0},
                                                                                 {1.4, 14.7},
                                                                                 {1.5, 11.0},
                                                                                 {1.6, 7.4},
                                                                                 {1.7, 3.7},
                                                                                 {1.8, 0.0},
                                                                                 {1.9, -3.43},
                                                                                 {2.0, -6.75},
                                                                                 {2.1, -10.0}}};

private:
    // What the ECU holds before the configuration moves.
    struct TEcuState
    {
        bool Reset = false;
        int OptionWord = 0; // the first of the ECU's option words
        int Injector = 0;   // the injector type whose built-in configuration the ECU gets
    };

    TOutcome OpenAndCheck(bool& versionWarning);
    // Refused: the program is older than the ECU accepts. Warning: older than it asks for.
    enum class TVersionCheck { Accepted, Warning, Refused };
    TVersionCheck CheckProgramVersion() const;
    void TakeVariantSubCode();
    TOutcome LoadConfiguration(const TConnectOptions& options, const TStageHandler& onStage, TConnectResult& result);
    TEcuState ReadEcuState(bool resetFromPc);
    void LoadVariantDefaults(int injector);
    void PrepareResetEcu(int ecuOptionWord);
    void EndOffline(TOutcome outcome);

    TStreamDati& Data;
    int ProgramNumber = 0;
};
