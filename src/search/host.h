// The two things that the search needs from the floors above it.
#pragma once

#include <optional>

#include "search/request.h"

// The line that the book gives the asking search, when the book settles its move: the move, and
// the move to ponder on if the book has one. Defined in book/.
std::optional<Variation> ProbeBook(const SearchRequest& asking);

// Deals with the lines that have arrived during a search; called on the main thread, at this ply,
// when InputAvailable says so. Defined in interface/.
void HandleSearchInput(int ply);
