// One pass over the root moves.
#pragma once

#include "search/move_step.h"

// Searches the root block's position for own_side, inside the root window and to deepening_depth.
// The result means nothing after an abort.
int SearchRootMoves();

// The root's part of a move loop, for any thread: the next move, unless the time is up; and its
// search, which makes it the best move if it beats all before it; kNotSearched as SearchMove has
// it.
SelectedMove SelectRootMove(const SmpBlock& block);

template <Side side>
int SearchRootMove(SmpBlock& block, const Node& node, const MoveScreen& screen,
                   SelectedMove selected);
