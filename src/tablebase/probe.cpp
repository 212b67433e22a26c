#include "tablebase/probe.h"

std::optional<int> TablebaseLookup(const Position&, const PlyState&, Side) { return std::nullopt; }
