// Endgame tables for tests.
#pragma once

#include <stdexcept>
#include <string>

#include "support/chess.h"
#include "tablebase/descriptors.h"
#include "tablebase/probe.h"

inline int TableNumber(const std::string& name) {
  for (int table = 1; table <= kTableCount; ++table) {
    if (name == TableDescriptorTable[table].name) return table;
  }
  throw std::runtime_error("there is no table " + name);
}

inline std::optional<int> Lookup(const Board& board) {
  return TablebaseLookup(board.position, board.state, board.side);
}

inline std::optional<int> Lookup(const std::string& fen) { return Lookup(BoardOf(fen)); }
