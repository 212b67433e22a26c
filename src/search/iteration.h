// Iterative deepening: the one way into the search.
#pragma once

#include "common/block.h"
#include "search/request.h"

// Searches the root block's position (its ply 0) for the request's side, after asking the book if
// the request lets it answer. It goes on from previous_variation if that is not empty. The request
// is the running search's while it runs. Main thread only.
SearchResult IterativeSearch(const SearchRequest& request);

// The line of the last search. It is legal, and has a move whenever the position had one.
inline const Variation& BestLine() { return root_block.ply_variation[0]; }
