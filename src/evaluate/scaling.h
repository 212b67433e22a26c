// Endings in which the better side may not be able to win.
#pragma once

#include "common/position.h"

// By side.
using WinningChances = BySide<bool>;

WinningChances FindWinningChances(const Position& position, Side to_move);

// Both take and return a score for White, and pull it towards the draw score.
int ScaleDrawishScore(const Position& position, const PlyState& state, WinningChances can_win,
                      int score);
int ScalePawnlessScore(WinningChances can_win, int score);
