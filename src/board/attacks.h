// Who attacks what. A slider's attacks are one lookup, indexed by the men on its lines.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "board/masks.h"
#include "common/position.h"

// The first two generations of AMD's Zen have the instruction, but only in slow microcode.
#if defined(__BMI2__) && !defined(__znver1__) && !defined(__znver2__)
#define VESKAR_FAST_PEXT
#endif

// One square's part of slider_attacks.
struct SliderLookup {
  Bitboard mask = 0;  // the squares whose occupation matters
  std::uint64_t magic = 0;
  unsigned shift = 0;
  unsigned offset = 0;

  std::size_t Index(Bitboard occupied) const {
#ifdef VESKAR_FAST_PEXT
    return offset + _pext_u64(occupied, mask);
#else
    return offset + ((occupied & mask) * magic >> shift);
#endif
  }
};

constexpr std::size_t kSliderTableSize = 5248 + 102'400;  // bishops, then rooks

// Filled once at start-up and only read after that, by every thread at every node.
inline BySquare<SliderLookup> bishop_lookup, rook_lookup;
inline std::array<Bitboard, kSliderTableSize> slider_attacks;

// Once, before anything asks for a slider's attacks.
void BuildMagicTables();

inline Bitboard BishopAttacks(Square from, Bitboard occupied) {
  return slider_attacks[bishop_lookup[from].Index(occupied)];
}

inline Bitboard RookAttacks(Square from, Bitboard occupied) {
  return slider_attacks[rook_lookup[from].Index(occupied)];
}

template <Piece piece>
Bitboard PieceAttacks(Square from, Bitboard occupied) {
  static_assert(piece >= kKnight);
  if constexpr (piece == kKnight) return knight_attacks[from];
  if constexpr (piece == kBishop) return BishopAttacks(from, occupied);
  if constexpr (piece == kRook) return RookAttacks(from, occupied);
  if constexpr (piece == kQueen) return BishopAttacks(from, occupied) | RookAttacks(from, occupied);
  return king_attacks[from];
}

// The men of `side` that attack the square when the men in `occupied` block the lines.
inline Bitboard AttackersOf(const Position& position, Square square, Side side, Bitboard occupied) {
  return (pawn_attacks[Opponent(side)][square] & Pawns(position, side)) |
         (knight_attacks[square] & Knights(position, side)) |
         (king_attacks[square] & Kings(position, side)) |
         (BishopAttacks(square, occupied) & DiagonalSliders(position, side)) |
         (RookAttacks(square, occupied) & StraightSliders(position, side));
}

// The men of both sides that attack the square.
inline Bitboard AttackersOf(const Position& position, Square square) {
  const Bitboard occupied = Occupied(position);
  return AttackersOf(position, square, kWhite, occupied) |
         AttackersOf(position, square, kBlack, occupied);
}

inline bool SquareAttackedBy(const Position& position, Square square, Side side) {
  return AttackersOf(position, square, side, Occupied(position));
}

inline bool InCheck(const Position& position, Side side) {
  return SquareAttackedBy(position, position.king_square[side], Opponent(side));
}

// The men of either side that each stand alone between the king and one of the sliders.
inline Bitboard LoneBlockers(const Position& position, Square king, Bitboard sliders) {
  Bitboard blockers = 0;
  for (const Square slider : Squares(sliders)) {
    const Bitboard between = squares_between[king][slider] & Occupied(position);
    blockers |= HasSeveral(between) ? 0 : between;
  }
  return blockers;
}

// The men of either side that each shield the king of `side` from an enemy slider.
inline Bitboard KingShields(const Position& position, Side side) {
  const Square king = position.king_square[side];
  const Side enemy = Opponent(side);
  return LoneBlockers(position, king,
                      (bishop_lines[king] & DiagonalSliders(position, enemy)) |
                          (rook_lines[king] & StraightSliders(position, enemy)));
}
