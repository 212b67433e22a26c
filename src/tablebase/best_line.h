// The line of best play that the tables give.
#pragma once

#include "common/position.h"

// Prints the line from `board`, numbered from the game's move, until mate, a repetition or the end
// of the tables' knowledge. "!" marks the one best move among several. Prints nothing for a
// position that the tables do not hold.
void ShowTablebaseLine(const Board& board);
