// The alpha-beta search of a node below the root.
#pragma once

#include "common/block.h"

enum class NullMove { kBarred, kAllowed };

// The score for `side` with `depth` plies to go; king_in_check[ply] must be set. The result means
// nothing if the block is Stopped afterwards.
template <Side side>
int SearchNode(SmpBlock& block, int alpha, int beta, int depth, int ply, NullMove null_move);
