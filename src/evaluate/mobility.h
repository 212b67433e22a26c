// Mobility, looked up rather than counted: a slider's score lies at the index of its attacks.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "evaluate/weights.h"

// What the mobility weights come to: for a knight by its square, for a slider by the index of its
// attacks.
struct MobilityTables {
  BySquare<int> knight_mobility;
  std::array<std::int16_t, kSliderTableSize> slider_mobility;
};

inline MobilityTables mobility_tables;

// Again whenever the mobility weights have changed.
void BuildMobilityTables();

// Whether a rook stays on weights.rook_mobility_curve with these weights, none of them negative.
bool FitsRookMobilityCurve(const MobilityWeights& rook_weights);

inline int BishopMobility(Square bishop, Bitboard occupied) {
  return mobility_tables.slider_mobility[bishop_lookup[bishop].Index(occupied)];
}

inline int RookMobility(Square rook, Bitboard occupied) {
  return mobility_tables.slider_mobility[rook_lookup[rook].Index(occupied)];
}
