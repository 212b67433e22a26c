// An index is a number in mixed radix. Each digit tells where the like men of one side stand
// among the squares that are open to them.
#pragma once

#include <compare>
#include <cstdint>

#include "common/bitboard.h"

constexpr int kMaxLikeMen = 3;

// The men of one kind and one side.
struct Unit {
  Piece piece;
  int count;

  auto operator<=>(const Unit&) const = default;
};

// One of `range` possibilities. The default is the only one of one, and changes no number.
struct Digit {
  std::uint64_t value = 0;
  std::uint64_t range = 1;
};

constexpr Digit Join(Digit major, Digit minor) {
  return {major.value * minor.range + minor.value, major.range * minor.range};
}

// binomial[k][n] is the number of ways to put k like men on n squares.
inline constexpr auto binomial = Tabulate<kMaxLikeMen + 1>([](int k) {
  return Tabulate<kSquareCount + 1>([=](int n) {
    int ways = 1;
    for (int i = 0; i < k; ++i) ways = ways * (n - i) / (i + 1);
    return std::uint16_t(ways);
  });
});

// The combinatorial number system: the k-th lowest man, with n open squares below it, is worth
// "n choose k". `men` must be part of `open`.
constexpr Digit Placement(Bitboard men, Bitboard open) {
  std::uint64_t value = 0;
  int k = 0;
  for (const Square square : Squares(men)) {
    value += binomial[++k][PopCount(open & (Bit(square) - 1))];
  }
  return {value, binomial[k][PopCount(open)]};
}
