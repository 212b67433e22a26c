// The two things that the search needs from the floors above it.
#pragma once

#include "search/root_moves.h"

// True when the book has settled the move of `side` on the root block, and left it as the root
// block's ply_variation[1]. Defined in book/.
bool ProbeBook(Side side, RootList root_list);

// Deals with the lines that have arrived during a search; called on the main thread, at this ply,
// when InputAvailable says so. Defined in interface/.
void HandleSearchInput(int ply);
