/*
 * Weighs the material from White's point of view, and scores how well one king hunts the other in
 * a mop-up. ScoreMopUpKing answers for the side it is given, so its caller sets the sign.
 */
#include "evaluate/material.h"

#include "evaluate/weights.h"

namespace {

int Imbalance(const Position& position) {
  // From 0 to 8, with 4 for equal counts: 2 against 1 gives 5, and a lead beyond 4 reads the
  // outermost entry.
  const auto lead = [](const BySide<std::int8_t>& count) {
    return std::clamp(count[kWhite] - count[kBlack], -4, 4) + 4;
  };
  return weights
      .imbalance_table[lead(position.heavy_piece_count)][lead(position.light_piece_count)];
}

int BishopAgainstKnight(const Position& position) {
  constexpr int kOneMinor = piece_weights[kKnight];
  if (PiecePoints(position, kWhite) != kOneMinor || PiecePoints(position, kBlack) != kOneMinor) {
    return 0;
  }
  const int pawns = Count(position, kWhite, kPawn) + Count(position, kBlack, kPawn);
  return weights.bishop_knight_pawns[pawns] *
         (Count(position, kWhite, kBishop) - Count(position, kBlack, kBishop));
}

}  // namespace

Phased ScoreMaterialBalance(const Position& position, Side to_move) {
  const int pairs = (Count(position, kWhite, kBishop) > 1) - (Count(position, kBlack, kBishop) > 1);
  return InBothPhases(position.material_balance + Imbalance(position) +
                      BishopAgainstKnight(position)) +
         weights.wtm_bonus * Sign(to_move) + weights.bishop_pair * pairs;
}

int ScoreMopUpKing(const Position& position, Side side) {
  const Square hunted = position.king_square[Opponent(side)];
  const bool bishop_and_knight =
      Count(position, side, kBishop) == 1 && Count(position, side, kKnight) == 1;
  // This mate can be forced only in a corner of the bishop's colour, so the bishop's square picks
  // the table.
  if (bishop_and_knight && PiecePoints(position, Opponent(side)) == 0) {
    const bool dark = Bishops(position, side) & kDarkSquares;
    return dark ? weights.mop_up_dark_corner[hunted] : weights.mop_up_light_corner[hunted];
  }
  constexpr int kNeutralDistance = 3;
  // Kings two squares apart earn king_king_tropism once, three apart nothing, and seven apart lose
  // it four times.
  return (kNeutralDistance - Distance(position.king_square[side], hunted)) *
             weights.king_king_tropism +
         weights.mop_up_centre[hunted];
}
