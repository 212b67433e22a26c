// What can be known about squares without looking at a position.
#pragma once

#include "common/bitboard.h"

template <typename Rule>
constexpr auto TabulateBySide(Rule rule) {
  return Tabulate<2>([&](int side) {
    return Tabulate<kSquareCount>([&](Square square) { return rule(Side(side), square); });
  });
}

constexpr Bitboard PawnAttacks(Side side, Bitboard pawns) { return Beside(Ahead(side, pawns)); }

// Entry [s][q] is also where a pawn of the other side must stand to attack q.
inline constexpr auto pawn_attacks =
    TabulateBySide([](Side side, Square from) { return PawnAttacks(side, Bit(from)); });

inline constexpr auto knight_attacks = Tabulate<kSquareCount>([](Square from) {
  return SquaresWhere(
      [=](Square to) { return FileDistance(from, to) * RankDistance(from, to) == 2; });
});

inline constexpr auto king_attacks = Tabulate<kSquareCount>(
    [](Square from) { return SquaresWhere([=](Square to) { return Distance(from, to) == 1; }); });

// Walks from a square until the edge of the board, or onto the first occupied square.
constexpr Bitboard Ray(Square from, int file_step, int rank_step, Bitboard occupied = 0) {
  Bitboard ray = 0;
  int file = FileOf(from) + file_step, rank = RankOf(from) + rank_step;
  for (; file >= kFileA && file <= kFileH && rank >= kRank1 && rank <= kRank8 && !(ray & occupied);
       file += file_step, rank += rank_step) {
    ray |= Bit(SquareAt(file, rank));
  }
  return ray;
}

constexpr Bitboard SlowBishopAttacks(Square from, Bitboard occupied) {
  return Ray(from, 1, 1, occupied) | Ray(from, 1, -1, occupied) | Ray(from, -1, 1, occupied) |
         Ray(from, -1, -1, occupied);
}

constexpr Bitboard SlowRookAttacks(Square from, Bitboard occupied) {
  return Ray(from, 1, 0, occupied) | Ray(from, -1, 0, occupied) | Ray(from, 0, 1, occupied) |
         Ray(from, 0, -1, occupied);
}

// The moves on an empty board.
inline constexpr auto bishop_lines =
    Tabulate<kSquareCount>([](Square from) { return SlowBishopAttacks(from, 0); });
inline constexpr auto rook_lines =
    Tabulate<kSquareCount>([](Square from) { return SlowRookAttacks(from, 0); });

// The rest of the square's file, in the direction in which the side's pawns move.
inline constexpr auto ray_ahead =
    TabulateBySide([](Side side, Square from) { return Ray(from, 0, Sign(side)); });

// Where an enemy pawn keeps a pawn from being passed.
inline constexpr auto passed_pawn_mask = TabulateBySide(
    [](Side side, Square pawn) { return ray_ahead[side][pawn] | Beside(ray_ahead[side][pawn]); });

// Both are empty for two squares that share no rank, file or diagonal.
extern const BySquare<BySquare<Bitboard>> squares_between;
extern const BySquare<BySquare<Bitboard>> ray_through;  // from the first square to the edge
