// A move in one word, and a line of moves.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/types.h"

// From the low end: from (6 bits), to (6), piece (3), captured (3), promote (3). Castling is the
// king's two-square move; an en passant capture takes a pawn on an empty square.
using MoveWord = std::uint32_t;

constexpr MoveWord kNoMove = 0;
constexpr int kMoveWordBits = 21;

constexpr MoveWord EncodeMove(Square from, Square to, Piece piece, Piece captured = kNoPiece,
                              Piece promote = kNoPiece) {
  return MoveWord(from | to << 6 | piece << 12 | captured << 15 | promote << 18);
}

constexpr Square From(MoveWord move) { return move & 63; }
constexpr Square To(MoveWord move) { return move >> 6 & 63; }
constexpr Piece Moved(MoveWord move) { return Piece(move >> 12 & 7); }
constexpr Piece Captured(MoveWord move) { return Piece(move >> 15 & 7); }
constexpr Piece Promoted(MoveWord move) { return Piece(move >> 18); }

// The moving man and the man taken together, Moved + 8 x Captured, for tables by both: one look-up
// where two would do the same.
constexpr int kMenPairs = 64;
constexpr int MenOf(MoveWord move) { return move >> 12 & 63; }
constexpr Piece MovedOfMen(int men) { return Piece(men & 7); }
constexpr Piece CapturedOfMen(int men) { return Piece(men >> 3); }
static_assert(MovedOfMen(MenOf(EncodeMove(kA1, kH8, kKnight, kRook, kQueen))) == kKnight &&
              CapturedOfMen(MenOf(EncodeMove(kA1, kH8, kKnight, kRook, kQueen))) == kRook);

constexpr bool ChangesMaterial(MoveWord move) { return move >> 15; }
constexpr bool ChangesPawns(MoveWord move) {
  return (Moved(move) == kPawn) | (Captured(move) == kPawn);
}
constexpr bool IsCastling(MoveWord move) {
  return Moved(move) == kKing && Difference(From(move), To(move)) == 2;
}

// No position that set-up accepts, nor any that follows from one, has more pseudo-legal moves:
// ten queens with 27 each, five rooks with 14 each and a king with 10.
constexpr int kMaxMoves = 350;

// The root is ply 1, and no move is made at this ply.
constexpr int kMaxPly = 64;

enum class LineEnd : std::uint8_t { kSearched, kHashHit, kTablebaseHit };

// A principal variation. Moves are indexed by ply, so a line from the root begins at moves[1].
struct Variation {
  std::array<MoveWord, kMaxPly + 1> moves{};
  LineEnd end_kind = LineEnd::kSearched;
  int pathl = 0;  // one past the last move
  int found_depth = 0;
};

inline std::span<const MoveWord> MovesFromRoot(const Variation& line) {
  return {line.moves.data() + 1, std::size_t(std::max(line.pathl - 1, 0))};
}

constexpr MoveWord FirstMove(const Variation& line) {
  return line.pathl > 1 ? line.moves[1] : kNoMove;
}

constexpr void EmptyVariation(Variation& line) { line.pathl = line.found_depth = 0; }
