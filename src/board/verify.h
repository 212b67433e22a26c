// The consistency check: every redundant part of a position must agree with the others.
#pragma once

#include "common/block.h"

bool IsConsistent(const Position& position, const PlyState& state);

// Returns if the block's position is consistent. Otherwise reports all that is wrong, with the
// move about to be played and the caller's label, and ends the program.
void VerifyBoardState(const SmpBlock& block, int ply, MoveWord move, const char* caller);
