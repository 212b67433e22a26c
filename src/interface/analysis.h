// Analysis: the engine searches the position until a line arrives, carries it out, and searches
// the position that results. Moves entered are played in the game, but no clock runs.
#pragma once

#include "common/block.h"

// Returns when "exit" is entered or the input ends.
void AnalysisLoop(SmpBlock& block);
