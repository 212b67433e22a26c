/*
 * Turns the mobility weights into finished scores, so that the evaluation reads one entry where it
 * would otherwise count squares. BuildMobilityTables weighs a knight's attacks from each square
 * and a bishop's or rook's for each stored attack set, and keeps a slider's score at the index of
 * those attacks. It reads the attack tables, so these must be complete before it runs.
 */
#include "evaluate/mobility.h"

namespace {

using Zones = std::array<Bitboard, 4>;

constexpr Zones kRings = {kEdgeSquares, 0x007e424242427e00, 0x00003c24243c0000, 0x0000001818000000};
// Files a and h, b and g, c and f, d and e: each square lies in just one pair.
constexpr Zones kFilePairs =
    Tabulate<4>([](int i) { return file_mask[i] | file_mask[kFileH - i]; });

int Weigh(Bitboard squares, const Zones& zones, const MobilityWeights& weights) {
  int sum = 0;
  for (std::size_t i = 0; i < zones.size(); ++i) sum += PopCount(squares & zones[i]) * weights[i];
  return sum;
}

// A bishop that falls short of its base pays double: 4 below scores -8, 4 above scores 4.
int BishopScore(Bitboard squares) {
  const int score =
      Weigh(squares, kRings, weights.bishop_mobility_weights) - weights.bishop_mobility_base;
  return score < 0 ? 2 * score : score;
}

int RookReach(Bitboard squares, const MobilityWeights& weights) {
  return Weigh(squares, kFilePairs, weights) - 1;
}

int RookScore(Bitboard squares) {
  return weights.rook_mobility_curve[RookReach(squares, weights.rook_mobility_weights)];
}

// A slider's own square counts among those it reaches.
void ScoreSlider(Square from, const SliderLookup& lookup, int (*score)(Bitboard)) {
  const std::size_t end = lookup.offset + (std::size_t{1} << PopCount(lookup.mask));
  for (std::size_t i = lookup.offset; i < end; ++i) {
    // Magic multiplication leaves some entries unused.
    if (slider_attacks[i])
      mobility_tables.slider_mobility[i] = std::int16_t(score(slider_attacks[i] | Bit(from)));
  }
}

}  // namespace

void BuildMobilityTables() {
  for (Square from = 0; from < kSquareCount; ++from) {
    mobility_tables.knight_mobility[from] =
        Weigh(knight_attacks[from], kRings, weights.knight_mobility_weights) -
        weights.knight_mobility_base;
    ScoreSlider(from, bishop_lookup[from], BishopScore);
    ScoreSlider(from, rook_lookup[from], RookScore);
  }
}

// Tests only the extremes, a rook hemmed in on all sides and one with open lines, because with
// weights of 0 or more a longer reach cannot weigh less. Four weights of 0 give a reach of -1 and
// are refused.
bool FitsRookMobilityCurve(const MobilityWeights& rook_weights) {
  const Bitboard misfits = SquaresWhere([&](Square from) {
    const int least = RookReach(RookAttacks(from, ~Bitboard{0}) | Bit(from), rook_weights);
    const int most = RookReach(rook_lines[from] | Bit(from), rook_weights);
    return least < 0 || most >= int(weights.rook_mobility_curve.size());
  });
  return !misfits;
}
