// The king: sheltered while it can be attacked, and active in the endgame.
#pragma once

#include "common/block.h"

// One side's play against the other's king.
struct KingAttack {
  bool attack_danger = false;  // it has the material for an attack
  int king_tropism = 0;        // how near its pieces stand; the piece terms add to it
};

constexpr KingAttack BeginKingAttack(const Position& position, Side side) {
  const int points = PiecePoints(position, side);
  return {bool((Count(position, side, kQueen) > 0 && points > 9) |
               (Count(position, side, kRook) > 1 && points > 15))};
}

// Again whenever its two scales have changed.
void BuildKingSafetyMatrix();

// Fills the side's king_shelter: the defects of its pawn cover wherever the king may settle.
template <Side side>
void MeasureShelters(const Position& position, PawnHashEntry& entry);

// From the point of view of `side`, whose king `enemy` attacks.
template <Side side>
Phased ScoreKingSafety(const Position& position, const PlyState& state, const PawnHashEntry& entry,
                       const KingAttack& enemy);
