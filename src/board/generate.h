// Move generation. Each generator writes from `list` on and returns the end of what it wrote.
//
// The order is part of the contract, for it breaks the search's ties: piece kinds from the knight
// to the king, then pawns; men and destinations the most advanced first.
#pragma once

#include "common/move.h"
#include "common/position.h"

// Captures and queen promotions. Pseudo-legal.
template <Side side>
MoveWord* GenCaptures(const Position& position, const PlyState& state, MoveWord* list);

// All the pseudo-legal moves that GenCaptures leaves out, under-promotions among them.
template <Side side>
MoveWord* GenQuietMoves(const Position& position, const PlyState& state, MoveWord* list);

// Pseudo-legal checks that capture nothing; no king moves and no double steps.
template <Side side>
MoveWord* GenCheckingMoves(const Position& position, MoveWord* list);

// The legal moves of a side in check, but for promotions to rook and bishop.
template <Side side>
MoveWord* GenEvasions(const Position& position, const PlyState& state, MoveWord* list);

struct MoveList {
  std::array<MoveWord, kMaxMoves> moves;
  int size = 0;

  MoveWord* begin() { return moves.data(); }
  MoveWord* end() { return moves.data() + size; }
  const MoveWord* begin() const { return moves.data(); }
  const MoveWord* end() const { return moves.data() + size; }
  bool empty() const { return size == 0; }
};

// GenCaptures, then GenQuietMoves.
MoveList PseudoLegalMoves(const Board& board);
