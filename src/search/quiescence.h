// The capture search: where the depth has run out, play on until the position is quiet.
#pragma once

#include "common/block.h"

// The first ply beyond the horizon also tries checks, and has every evasion answer them.
enum class Checks { kNo, kYes };

template <Side side, Checks checks>
int CaptureSearch(SmpBlock& block, int alpha, int beta, int ply);
