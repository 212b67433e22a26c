// Positions and moves for tests.
#pragma once

#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "board/legality.h"
#include "board/move_text.h"

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr const char* kKiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// Text that does not parse makes value() throw, so a mistyped position ends the test here.
inline Board BoardOf(const std::string& fen) { return ParseFen(fen, Report::kErrors).value(); }

inline MoveWord MoveOf(const Board& board, const std::string& text) {
  const MoveWord move = ParseMoveText(board, text, Report::kErrors);
  if (!move) throw std::runtime_error(text + " is no move in " + FenText(board));
  return move;
}

// Visits every position of some random games, the same ones in every run.
inline void ForRandomPositions(int games, const std::function<void(const Board&)>& visit) {
  // The standard fixes the output of this generator for a given seed. The remainder below keeps
  // that property, which a library distribution would not.
  std::mt19937 random(1);
  for (int game = 0; game < games; ++game) {
    Board board = BoardOf(game % 2 ? kKiwipete : kStartFen);
    for (int ply = 0; ply < 250; ++ply) {
      // The visit comes before the check for moves, so a final position with no legal move is
      // visited too.
      visit(board);
      const MoveList moves = LegalMoves(board);
      if (moves.empty()) break;
      board = AfterMove(board, moves.moves[random() % moves.size]);
    }
  }
}
