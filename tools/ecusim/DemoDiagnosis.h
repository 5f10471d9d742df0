// What the simulator program's ECU shows in the diagnosis window: a four-cylinder engine, errors
// to read and clear, running times, emergency starts, and component-test outputs that it reports
// on its error stream as they switch.
#pragma once

class TEcuSimulator;

void SetUpDemoDiagnosis(TEcuSimulator& simulator);
