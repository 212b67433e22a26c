// Static exchange evaluation: what a series of captures on one square yields when each side takes
// with its least valuable man and may stop at any time. A promoting pawn counts as a pawn.
#pragma once

#include <cstdint>

#include "common/move.h"
#include "common/position.h"

inline constexpr ByPiece<int> exchange_values = {0, 100, 300, 300, 500, 900, 9900};

// What `side` gains by a move that it has not made yet.
int ExchangeValueOfMove(const Position& position, MoveWord move, Side side);

// What the opponent gains by taking the man that `side` has just moved; 0 if it cannot take it.
int ExchangeValueOfSquare(const Position& position, MoveWord move, Side side);

// The same judgements where only a comparison is wanted, made without working out the whole
// exchange: whether ExchangeValueOfMove is at least `bar`, and whether ExchangeValueOfSquare is
// above 0.
bool ExchangeOfMoveIsAtLeast(const Position& position, MoveWord move, Side side, int bar);
bool CanWinMovedMan(const Position& position, MoveWord move, Side side);

// A capture of a man worth at least the capturer cannot lose, and needs no exchange worked out.
// One bit for each pair of men (MenOf).
inline constexpr std::uint64_t kTakesEqualOrMore = [] {
  static_assert(kMenPairs == 64);
  std::uint64_t pairs = 0;
  for (int men = 0; men < kMenPairs; ++men) {
    const Piece moved = MovedOfMen(men), captured = CapturedOfMen(men);
    if (moved <= kKing && captured <= kKing &&
        exchange_values[captured] >= exchange_values[moved]) {
      pairs |= std::uint64_t{1} << men;
    }
  }
  return pairs;
}();

constexpr bool TakesEqualOrMore(MoveWord move) { return kTakesEqualOrMore >> MenOf(move) & 1; }
