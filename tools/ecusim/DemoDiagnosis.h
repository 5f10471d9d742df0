// What the simulator program's ECU shows in the diagnosis window beyond its car: errors to read
// and clear, running times, emergency starts it may change, and component-test outputs that it
// reports on its error stream as they switch.
#pragma once

class TEcuSimulator;

void SetUpDemoDiagnosis(TEcuSimulator& simulator);
