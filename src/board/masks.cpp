/*
 * Two tables over all pairs of squares are computed at compile time by walking a ray from the
 * first square towards the second.
 */
#include "board/masks.h"

namespace {

constexpr int StepTowards(int from, int to) { return (to > from) - (to < from); }

constexpr Bitboard RayTowards(Square from, Square to, Bitboard occupied) {
  // Without this test the steps, each -1, 0 or 1, would give a ray that misses the target, as for
  // a1 and b3.
  if (!Contains(bishop_lines[from] | rook_lines[from], to)) return 0;
  return Ray(from, StepTowards(FileOf(from), FileOf(to)), StepTowards(RankOf(from), RankOf(to)),
             occupied);
}

template <typename Rule>
constexpr auto TabulatePairs(Rule rule) {
  return Tabulate<kSquareCount>([&](Square from) {
    return Tabulate<kSquareCount>([&](Square to) { return rule(from, to); });
  });
}

}  // namespace

// The target acts as a blocker, so the ray ends on it and it is then removed: a1 and a4 give a2
// and a3.
constinit const BySquare<BySquare<Bitboard>> squares_between =
    TabulatePairs([](Square from, Square to) { return RayTowards(from, to, Bit(to)) & ~Bit(to); });

constinit const BySquare<BySquare<Bitboard>> ray_through =
    TabulatePairs([](Square from, Square to) { return RayTowards(from, to, 0); });
