// Iterative deepening: the one way into the search.
#pragma once

#include "common/block.h"
#include "search/root_moves.h"
#include "search/time_control.h"

// Searches the root block's position (its ply 0) for `side`, after asking the book, and returns the
// score of the last iteration that ended inside its window. It goes on from previous_variation if
// that is not empty. Main thread only.
int IterativeSearch(Side side, SearchPurpose purpose = SearchPurpose::kMove,
                    RootList root_list = RootList::kBuild);

// The line of the last search. It is legal, and has a move whenever the position had one.
inline const Variation& BestLine() { return root_block.ply_variation[0]; }
