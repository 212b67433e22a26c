// The static evaluation.
#pragma once

#include "common/block.h"

// Builds the tables that follow from the weights. Once at start-up, after BuildMagicTables.
void PrepareEvaluation();

// The score of the block's position for `side`, with the state of this ply. Far outside the window
// it may be only an estimate. ply_state[1] must hold the state of the search's root.
template <Side side>
int ScorePosition(SmpBlock& block, int ply, int alpha, int beta);

// The same with every term counted.
int ScorePosition(SmpBlock& block, int ply, Side side);
