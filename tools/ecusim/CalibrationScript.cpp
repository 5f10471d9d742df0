/*
 * The ECU self-calibration script runs on three commands. StartCommand resets the step and the
 * poll count. Each StatusCommand reports the step first and then may advance it. Reaching LastStep
 * writes the calibrated values into the K map of the shared parameter table.
 */
#include "CalibrationScript.h"

#include "EcuReply.h"
#include "ParamTable.h"

#include <algorithm>

uint8_t TCalibrationScript::CalibratedCell(int row, int column)
{
    // Row 1, column 2 gives 110 + 5 + 4 = 119.
    return static_cast<uint8_t>(110 + 5 * row + 2 * column);
}

std::vector<uint8_t> TCalibrationScript::StartCommand()
{
    Running = true;
    Step = 0;
    Polls = 0;
    ++Starts;
    return TEcuReply::Ok();
}

// Outside a run the ECU reports step 0 without errors, as an ECU that waits to be started.
std::vector<uint8_t> TCalibrationScript::StatusCommand(TParamTable& params, int family)
{
    const uint8_t flags = Running && ErrorStep >= 0 && Step >= ErrorStep ? ErrorFlags : 0;
    const std::vector<uint8_t> reply =
        TEcuReply::Ok({static_cast<uint8_t>(Running ? Step : 0), flags});
    // While error flags are reported the step stays put, and a PollsPerStep below 1 counts as 1.
    if (Running && flags == 0 && Step < LastStep && ++Polls >= std::max(1, PollsPerStep)) {
        Polls = 0;
        if (++Step == LastStep)
            LeaveCalibratedMap(params, family);
    }
    return reply;
}

std::vector<uint8_t> TCalibrationScript::StopCommand()
{
    Running = false;
    Step = 0;
    ++Stops;
    return TEcuReply::Ok();
}

void TCalibrationScript::LeaveCalibratedMap(TParamTable& params, int family)
{
    TEcuParam* map = params.Find(KMapParam, family);
    if (!map)
        return;
    for (int i = 0; i < map->Count; ++i)
        map->Store(i, CalibratedCell(i / map->RowLength(), i % map->RowLength()));
}
