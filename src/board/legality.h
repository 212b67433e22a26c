// Which moves are legal, and what it means when none is.
#pragma once

#include <cstdint>

#include "board/generate.h"
#include "board/make_move.h"

// Whether a pseudo-legal move is legal.
inline bool LeavesKingSafe(const Position& position, MoveWord move, Side side) {
  const Bitboard victim = Bit(IsEnPassant(position, move) ? To(move) - Forward(side) : To(move));
  const Bitboard occupied = (Occupied(position) & ~Bit(From(move)) & ~victim) | Bit(To(move));
  const Square king = Moved(move) == kKing ? To(move) : position.king_square[side];
  return !(AttackersOf(position, king, Opponent(side), occupied) & ~victim);
}

// In the order of PseudoLegalMoves.
MoveList LegalMoves(const Board& board);

// For any word at all: it must equal a legal move in every field.
bool IsLegalMove(const Board& board, MoveWord move);

// For a pseudo-legal move.
bool GivesCheck(const Board& board, MoveWord move);

// The moves of a line from the root, up to the first that cannot be played.
std::span<const MoveWord> LegalPart(Board board, const Variation& line);

enum class GameState { kInPlay, kStalemate, kCheckmate };

GameState NoLegalMoveState(const Board& board);

// The number of legal move sequences of this length.
std::uint64_t CountLeafMoves(const Board& board, int depth);
