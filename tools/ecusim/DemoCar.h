// The car the simulator program's ECU holds, as an installer leaves it: a configuration name of
// its own, lambda probe 1 fitted in front of the catalyst (the family's 0-1 V probe, which the
// engine swings around its reference), the standard reducer with its pressure table, and the
// petrol ECU's trims answering over OBD.
#pragma once

class TEcuSimulator;

void SetUpDemoCar(TEcuSimulator& simulator);
