// The car the simulator program's ECU holds, as an installer leaves it: a configuration name of
// its own, lambda probe 1 fitted in front of the catalyst on a 0-5 V scale whose reference the
// engine's probe swings around, the standard reducer with its pressure table, and the petrol
// ECU's trims answering over OBD.
#pragma once

class TEcuSimulator;

void SetUpDemoCar(TEcuSimulator& simulator);
