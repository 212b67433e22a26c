// Mobility, looked up rather than counted: a slider's score lies at the index of its attacks.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "evaluate/weights.h"

inline BySquare<int> knight_mobility;
inline std::array<std::int16_t, kSliderTableSize> slider_mobility;

// Again whenever the mobility weights have changed.
void BuildMobilityTables();

// Whether a rook stays on rook_mobility_curve with these weights, none of them negative.
bool FitsRookMobilityCurve(const MobilityWeights& weights);

inline int BishopMobility(Square bishop, Bitboard occupied) {
  return slider_mobility[bishop_lookup[bishop].Index(occupied)];
}

inline int RookMobility(Square rook, Bitboard occupied) {
  return slider_mobility[rook_lookup[rook].Index(occupied)];
}
