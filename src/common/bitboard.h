// Sets of squares, one bit a square, and the ways to walk through them.
#pragma once

#include <bit>
#include <cstdint>

#include "common/types.h"

using Bitboard = std::uint64_t;

constexpr Bitboard Bit(Square square) { return Bitboard{1} << square; }
constexpr bool Contains(Bitboard set, Square square) { return (set >> square) & 1; }
constexpr bool HasSeveral(Bitboard set) { return set & (set - 1); }

constexpr int PopCount(Bitboard set) { return std::popcount(set); }

// Both scans answer 64 for the empty set.
constexpr Square LowBit(Bitboard set) { return std::countr_zero(set); }
constexpr Square HighBit(Bitboard set) { return set ? 63 - std::countl_zero(set) : kSquareCount; }

// The member furthest up the board as `side` sees it.
template <Side side>
constexpr Square MostAdvanced(Bitboard set) {
  return side == kWhite ? HighBit(set) : LowBit(set);
}

// The members of a set for a range-based loop, the most advanced for `side` first.
template <Side side>
struct SquareScan {
  Bitboard rest;

  constexpr SquareScan begin() const { return *this; }
  constexpr SquareScan end() const { return {0}; }
  constexpr bool operator!=(const SquareScan& other) const { return rest != other.rest; }
  constexpr Square operator*() const {
    return side == kWhite ? 63 ^ __builtin_clzll(rest) : __builtin_ctzll(rest);
  }
  constexpr void operator++() { rest = side == kWhite ? rest ^ Bit(**this) : rest & (rest - 1); }
};

// The members from a1 upwards.
constexpr SquareScan<kBlack> Squares(Bitboard set) { return {set}; }

inline constexpr auto file_mask =
    Tabulate<8>([](int file) { return Bitboard{0x0101010101010101} << file; });
inline constexpr auto rank_mask = Tabulate<8>([](int rank) { return Bitboard{0xff} << 8 * rank; });

constexpr Bitboard kDarkSquares = 0xaa55aa55aa55aa55;
constexpr Bitboard kEdgeSquares = 0xff818181818181ff;

constexpr Bitboard RelativeRankMask(Side side, int rank) {
  return rank_mask[side == kWhite ? rank : kRank8 - rank];
}

// Every member moved one step; what would leave the board is dropped.
constexpr Bitboard Ahead(Side side, Bitboard set) { return side == kWhite ? set << 8 : set >> 8; }
constexpr Bitboard TowardsA(Bitboard set) { return (set & ~file_mask[kFileA]) >> 1; }
constexpr Bitboard TowardsH(Bitboard set) { return (set & ~file_mask[kFileH]) << 1; }
constexpr Bitboard Beside(Bitboard set) { return TowardsA(set) | TowardsH(set); }

// The set of the squares for which `test` holds.
template <typename Test>
constexpr Bitboard SquaresWhere(Test test) {
  Bitboard set = 0;
  for (Square square = 0; square < kSquareCount; ++square) {
    if (test(square)) set |= Bit(square);
  }
  return set;
}
