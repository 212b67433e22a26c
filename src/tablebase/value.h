// What an entry of a table says about its position.
#pragma once

#include <cstdint>

#include "tablebase/descriptors.h"

// For the side to move, a win in n moves is kWinIn0 - n and a loss in n moves is kLossIn0 + n.
constexpr int kTableDraw = 0;
constexpr int kWinIn0 = 32767;
constexpr int kLossIn0 = -32766;
constexpr int kNoResult = kWinIn0;  // no position is won without a move

// The value at an index of an available side. Any thread may ask.
int TableValueAt(int table, TableSide side, std::uint64_t index);
