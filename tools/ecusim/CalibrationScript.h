// The ECU's self-calibration as a script: the start command begins it at step 0, every status
// request answers the step and the error flags and walks on a step every PollsPerStep requests,
// the last step leaves the calibrated K map in the ECU, and the stop command ends it wherever it is.
#pragma once

#include <cstdint>
#include <vector>

class TParamTable;

class TCalibrationScript
{
public:
    static constexpr int LastStep = 12;
    static constexpr uint8_t KMapParam = 84;

    // Status requests each step is answered for before the next one.
    int PollsPerStep = 1;
    // From this step on every status reply carries ErrorFlags (-1: never).
    int ErrorStep = -1;
    uint8_t ErrorFlags = 0;

    bool Running = false;
    int Step = 0;
    int Starts = 0; // start commands taken
    int Stops = 0;  // stop commands taken

    // The K-map cell the run leaves, by row and column.
    static uint8_t CalibratedCell(int row, int column);

    std::vector<uint8_t> StartCommand();
    std::vector<uint8_t> StatusCommand(TParamTable& params, int family);
    std::vector<uint8_t> StopCommand();

private:
    void LeaveCalibratedMap(TParamTable& params, int family);

    int Polls = 0;
};
