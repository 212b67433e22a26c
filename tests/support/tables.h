// Endgame tables for tests.
#pragma once

#include <climits>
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

// The move that the tables rate best for the side to move: for a side that must lose, the slowest
// loss. Moves into positions that the tables do not hold come last.
inline MoveWord TablebaseBestMove(const Board& board) {
  MoveWord best = kNoMove;
  int best_score = INT_MIN;
  for (const MoveWord move : LegalMoves(board)) {
    const int score = -Lookup(AfterMove(board, move)).value_or(INT_MAX - 1);
    if (score > best_score) best = move, best_score = score;
  }
  return best;
}
