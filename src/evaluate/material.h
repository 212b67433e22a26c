// The terms that count men rather than place them.
#pragma once

#include "common/position.h"
#include "common/score.h"

// For White: material, the move, and how the two sides' pieces match.
Phased ScoreMaterialBalance(const Position& position, Side to_move);

// For the side that is ahead without pawns: how far it has driven the other king.
int ScoreMopUpKing(const Position& position, Side side);
