// The last digit of a position with an en passant square: where all the pawns stand.
//
// One of 14 captures fixes four squares: those of the two pawns, the one passed over and the one
// left behind. The remaining pawns are placed on the other 44.
#pragma once

#include <optional>

#include "tablebase/index/digit.h"
#include "tablebase/index/frame.h"

constexpr int kCaptureCodes = 14;
constexpr int kTrailSquares = 2;

// The square passed over and the one left behind, on which no man can stand.
constexpr Bitboard DoubleStepTrail(const Frame& frame) {
  return Bit(frame.enpassant) | Ahead(frame.plays_as, Bit(frame.enpassant));
}

std::uint64_t PawnEnPassantRange(int mover_pawns, int other_pawns);

// Nothing unless a pawn can just have made the double step, and one of the mover's is beside it.
std::optional<Digit> PawnEnPassantIndex(const Frame& frame);
