// A table stores one of each set of positions that are reflections of each other. Here a position
// is brought into that form, and its two kings get one number.
#pragma once

#include <cstdint>

#include "common/position.h"
#include "tablebase/descriptors.h"

constexpr Bitboard kPawnSquares = ~(rank_mask[kRank1] | rank_mask[kRank8]);

// Pawns allow only the mirror between the wings, which brings the mover's king to files a to d.
// Without them it is brought into the triangle a1-d1-d4.
enum class Symmetry { kPawnless, kPawns };

// A position in its stored form. Entry kNoPiece holds all the men of the side.
struct Frame {
  ByPiece<Bitboard> mover{};
  ByPiece<Bitboard> other{};
  Side plays_as = kWhite;  // the mover's colour in the table, where the first-listed side is White
  Square enpassant = 0;    // 0 for none
};

// `mover` is the colour to move on the board, and `side` its place in the table's name.
Frame Normalise(const Position& position, Square enpassant, Side mover, TableSide side,
                Symmetry symmetry);

constexpr int kNoKingPair = -1;

// The pairs that a frame can have are numbered by the mover's king, then by the other.
struct KingPairs {
  BySquare<BySquare<std::int16_t>> number{};  // [mover's king][other king], or kNoKingPair
  int count = 0;
};

const KingPairs& KingPairsOf(Symmetry symmetry);
