/*
 * Finds the table for the men on the board, then the stored side, the index and the value, and
 * turns the value into a score. Any step that fails ends the lookup with nothing.
 */
#include "tablebase/probe.h"

#include <cstdlib>

#include "board/last_search.h"
#include "common/score.h"
#include "tablebase/files.h"
#include "tablebase/index/table_index.h"
#include "tablebase/material.h"
#include "tablebase/value.h"

namespace {

// Tables count moves, and scores count plies.
std::optional<int> ScoreOf(int value, Side side) {
  // This test must come first, as kNoResult is positive and would pass for a win in 0.
  if (value == kNoResult) return std::nullopt;
  if (value == kTableDraw) return last_search.draw_value[side];
  // A win in 3 is stored as 32764 and gives kMate - 6; a loss in 2 is -32764 and gives 4 - kMate.
  return value > 0 ? kMate - 2 * (kWinIn0 - value) : 2 * (value - kLossIn0) - kMate;
}

}  // namespace

std::optional<int> TablebaseLookup(const Position& position, const PlyState& state, Side side) {
  const int found = MaterialFind(position);
  if (found == 0) return std::nullopt;

  const int table = std::abs(found);
  // The sign only tells colours apart: -5 is table 5 with Black as its first-listed side.
  const Side first_listed = found > 0 ? kWhite : kBlack;
  const TableSide table_side =
      StoredSide(TableDescriptorTable[table], side == first_listed ? kFirstListed : kSecondListed);
  if (!TableSideAvailable(table, table_side)) return std::nullopt;

  const std::optional<std::uint64_t> index =
      TableIndex(TableIndexFunctionOf(table, table_side), position, state.enpassant, side);
  if (!index) return std::nullopt;
  return ScoreOf(TableValueAt(table, table_side, *index), side);
}
