// The squares of castling, and when it is allowed.
#pragma once

#include "board/attacks.h"
#include "common/move.h"

struct Castling {
  int right;
  Square king_from, king_to, rook_from, rook_to;
};

constexpr Castling ShortCastling(Side side) {
  return {kCastleShort, Relative(side, kE1), Relative(side, kG1), Relative(side, kH1),
          Relative(side, kF1)};
}

constexpr Castling LongCastling(Side side) {
  return {kCastleLong, Relative(side, kE1), Relative(side, kC1), Relative(side, kA1),
          Relative(side, kD1)};
}

constexpr std::array<Castling, 2> Castlings(Side side) {
  return {ShortCastling(side), LongCastling(side)};
}

// The move must already be known to castle. Only its direction is looked at: a king going from e
// to g moves to a higher square and castles short, from e to c to a lower one and castles long,
// for either side.
constexpr Castling CastlingOf(Side side, MoveWord move) {
  return To(move) > From(move) ? ShortCastling(side) : LongCastling(side);
}

// Only the king's step is encoded; CastlingOf finds the rook's squares again from it.
constexpr MoveWord CastlingMove(const Castling& castling) {
  return EncodeMove(castling.king_from, castling.king_to, kKing);
}

// A position that was set up or mirrored may claim a right that its men do not bear out.
constexpr bool KingAndRookAtHome(const Position& position, Side side, const Castling& castling) {
  return position.board[castling.king_from] == CodeOf(side, kKing) &&
         position.board[castling.rook_from] == CodeOf(side, kRook);
}

template <Side side>
bool CanCastle(const Position& position, const PlyState& state, const Castling& castling) {
  // The cheap tests come before the three attack lookups. On the long side b1 must be empty but
  // may be attacked, since the king does not cross it; rook_to is the square it does cross.
  return HasRight(state, side, castling.right) &&
         !(squares_between[castling.king_from][castling.rook_from] & Occupied(position)) &&
         KingAndRookAtHome(position, side, castling) &&
         !SquareAttackedBy(position, castling.king_from, Opponent(side)) &&
         !SquareAttackedBy(position, castling.rook_to, Opponent(side)) &&
         !SquareAttackedBy(position, castling.king_to, Opponent(side));
}
