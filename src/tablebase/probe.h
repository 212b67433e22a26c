// The one entry through which the engine asks the endgame tables for a position's value.
#pragma once

#include <optional>

#include "common/position.h"

// The score for the side to move, a mate counted from this position as if it were the root's; a
// draw is draw_value[side]. Nothing if no table knows the position. Any thread may ask.
std::optional<int> TablebaseLookup(const Position& position, const PlyState& state, Side side);
