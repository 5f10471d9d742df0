// The ECU's self-calibration, apart from any window: started with one command, followed by its
// status (the step the ECU has reached and its error flags) once per tick of the window that runs
// it, and ended in one of four ways: stopped by the installer, stopped on errors, given up after a
// failed status poll, or finished: the ECU applies its new settings and restarts, the session is
// opened again and the new K map is read back. Every end leaves the configuration's modified mark
// as it was before the run: the ECU's own calibration is no edit of the installer's.
#pragma once

#include <cstdint>
#include <optional>

class TStreamDati;

class TSelfCalibration
{
public:
    enum class TState { Idle, Running, Ended };

    // How a run that reached its end closed.
    enum class TEnd {
        Completed,
        ReconnectFailed, // the ECU did not come back after its restart
        KMapNotRead,     // it came back, but the new K map could not be read
    };

    struct TStatus
    {
        int Step = 0;   // signed; 0 .. LastStep
        int Flags = 0;  // error flags, 0: none
    };

    static constexpr int LastStep = 12;
    static constexpr int Steps = LastStep + 1;
    static constexpr uint32_t StopPauseMs = 3000;
    static constexpr unsigned ReconnectTimeoutMs = 20000;
    static constexpr int RpmVariable = 150;

    explicit TSelfCalibration(TStreamDati& data);

    TState State() const { return FState; }
    // A stop or the end sequence is under way: the status must not be polled.
    bool Busy() const { return FBusy; }

    // The start command; Running when the ECU took it. Only from Idle or Ended.
    bool Start();
    // One status request; empty when it failed or the reply was short.
    std::optional<TStatus> ReadStatus();
    // The self-calibration rpm read from the ECU again (16 bits); fallback when the read fails.
    int ReadRpm(int fallback);

    // The installer's stop: the stop command, a pause, the session opened again; Idle. True when
    // the ECU is back.
    bool Stop();
    // Stop after the ECU reported error flags or error words: as Stop, but the run counts as
    // ended (Ended) when ended is set, else it may be started again (Idle).
    bool StopOnErrors(bool ended);
    // After a failed status poll: the ECU is told to stop and the session opened again; Ended.
    bool GiveUp();
    // The last step: apply and restart, a pause, the session opened again, the K map read back;
    // Ended.
    TEnd Finish();

    // The bar position of a step: 13 even steps.
    static int Progress(int step) { return step * 100 / Steps; }

private:
    bool Command(uint8_t command);
    bool StopAndReconnect();
    void RestoreMark();

    TStreamDati& Data;
    TState FState = TState::Idle;
    bool FBusy = false;
    bool ModifiedBefore = false;
};
