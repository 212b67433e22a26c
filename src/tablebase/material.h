// Which table holds the men on the board.
#pragma once

#include <string_view>

#include "common/position.h"
#include "tablebase/descriptors.h"

// How many pawns, knights, bishops, rooks and queens a side has. The other entries mean nothing.
using PieceCounts = ByPiece<std::int8_t>;

ByTableSide<PieceCounts> ParseTableName(std::string_view name);

// Lets MaterialFind find the table, whichever colour has the first-listed men.
void MaterialRegisterTable(int table);

// The number of the registered table, negated if its first-listed side is Black here; 0 if none.
int MaterialFind(const Position& position);
