// The piece terms. Each is for one side, from that side's point of view, and adds the nearness of
// its pieces to the side's attack.
#pragma once

#include "board/masks.h"
#include "evaluate/king.h"
#include "evaluate/mobility.h"
#include "evaluate/weights.h"

namespace piece_terms {

// A square that no enemy pawn can come to attack. It is worth more when a pawn guards it, and most
// when the enemy has no minor piece to exchange for the man on it.
template <Side side>
int OutpostBonus(const Position& position, Square square, int value) {
  constexpr Side enemy = Opponent(side);
  // Pawns capture sideways, so the enemy pawns that matter are those ahead on the neighbouring
  // files. A value of 0 returns at once, however well the square is guarded.
  if (!value || (Beside(ray_ahead[side][square]) & Pawns(position, enemy))) return 0;
  // The squares that an enemy pawn would attack from here are the very squares from which a pawn
  // of this side guards it.
  if (!(pawn_attacks[enemy][square] & Pawns(position, side))) return value;
  const Bitboard colour = IsDark(square) ? kDarkSquares : ~kDarkSquares;
  const bool exchangeable = Knights(position, enemy) | (Bishops(position, enemy) & colour);
  // A knight worth 8 on its square gets 8 unguarded, 12 guarded, and 8 + 4 + 8 = 20 when no enemy
  // minor can take it. The half rounds down, so a guard adds nothing to a value of 1 by itself.
  return value + value / 2 + (exchangeable ? 0 : value);
}

// A negative entry is a flag; its size never reaches the score. For White on a7 the trap is an
// enemy pawn on b6, and any other negative square is paired with g6, the trap for h7, so a newly
// flagged square needs its own case here.
template <Side side>
int BishopSquareBonus(const Position& position, Square bishop) {
  const int value = weights.bishop_outpost[side][bishop];
  if (value >= 0) return OutpostBonus<side>(position, bishop, value);
  const Square trap = Relative(side, bishop == Relative(side, kA7) ? kB6 : kG6);
  return Contains(Pawns(position, Opponent(side)), trap) ? -weights.bishop_trapped : 0;
}

template <Side side>
int BishopFreedom(const Position& position, Square bishop) {
  const int mobility = BishopMobility(bishop, Occupied(position));
  const Bitboard rook_files = file_mask[kFileA] | file_mask[kFileH];
  const Bitboard guarded_rim = PawnAttacks(side, Pawns(position, side)) & rook_files;
  // Both tests are 0 or 1, so the product replaces a branch. A shut-in bishop on the rim, guarded
  // by its own pawn, goes from -6 to -14.
  return mobility - weights.bishop_shut_in * ((mobility < 0) & Contains(guarded_rim, bishop));
}

inline bool PawnsOnBothWings(const Position& position) {
  constexpr Bitboard kFilesAToC = 0x0707070707070707, kFilesFToH = 0xe0e0e0e0e0e0e0e0;
  // The pawns of both sides are taken together: a white a-pawn and a black h-pawn are enough. The
  // d- and e-files count for neither wing.
  const Bitboard pawns = OfBothSides(position, kPawn);
  return bool(pawns & kFilesAToC) & bool(pawns & kFilesFToH);
}

template <Side side>
Phased RookFileBonus(const Position& position, Square rook) {
  const Bitboard file = file_mask[FileOf(rook)];
  if (file & Pawns(position, side)) return {};
  return file & Pawns(position, Opponent(side)) ? weights.rook_half_open_file
                                                : weights.rook_open_file;
}

// By king square: the squares of the first rank on which the king shuts its own rook in.
inline constexpr auto kRookTraps = TabulateBySide([](Side side, Square king) -> Bitboard {
  if (RelativeRank(side, king) != kRank1) return 0;
  // From g1 the trap is h1, from f1 it is g1 and h1. A king on the d- or e-file traps nothing.
  if (FileOf(king) >= kFileF) return Ray(king, 1, 0);
  return FileOf(king) <= kFileC ? Ray(king, -1, 0) : 0;
});

// A slider that bears on the squares around the king is as near as can be.
inline int SliderDistance(Square slider, Bitboard attacks, Square king) {
  return attacks & king_attacks[king] ? 1 : Distance(slider, king);
}

template <Side side>
int CastlingPenalty(const Position& position, const PlyState& root, const PlyState& state) {
  const int had = root.castle_rights[side], has = state.castle_rights[side];
  // A side that had no rights at the root, or whose value is negative in either state, is charged
  // nothing.
  if (had <= 0 || has < 0) return 0;
  const int urgency = Queens(position, Opponent(side)) ? 3 : 1;
  // `had` is above 0 here, so equal rights mean that castling is still possible. With the default
  // weights and an enemy queen on the board, keeping all rights or losing all costs 3 * 20 = 60
  // and losing a part costs 30; without the queen it is 20 and 10.
  if (has == had) return urgency * weights.development_not_castled;
  return has == 0 ? urgency * weights.development_lost_castle
                  : urgency * weights.development_lost_castle / 2;
}

}  // namespace piece_terms

template <Side side>
Phased ScoreKnights(const Position& position, KingAttack& attack) {
  using namespace piece_terms;
  const Square king = position.king_square[Opponent(side)];
  Phased score;
  for (const Square knight : Squares(Knights(position, side))) {
    score += weights.knight_square_table[side][knight];
    score +=
        InBothPhases(OutpostBonus<side>(position, knight, weights.knight_outpost[side][knight]) +
                     mobility_tables.knight_mobility[knight]);
    // Knights add their nearness whatever attack_danger says, while the other pieces wait for it
    // to be set. The distance is at least 1, so entry 0 of the table is not read.
    attack.king_tropism += weights.knight_tropism[Distance(knight, king)];
  }
  return score;
}

template <Side side>
Phased ScoreBishops(const Position& position, KingAttack& attack) {
  using namespace piece_terms;
  const Square king = position.king_square[Opponent(side)];
  // The side's own queens are left out, so a bishop behind its queen still bears on the king along
  // their diagonal. Mobility below is counted with every man in place.
  const Bitboard blockers = Occupied(position) & ~Queens(position, side);
  Phased score =
      weights.bishop_wing_pawns * (PawnsOnBothWings(position) * Count(position, side, kBishop));
  for (const Square bishop : Squares(Bishops(position, side))) {
    score += weights.bishop_square_table[side][bishop];
    score += InBothPhases(BishopSquareBonus<side>(position, bishop) +
                          BishopFreedom<side>(position, bishop));
    if (attack.attack_danger) {
      attack.king_tropism +=
          weights.bishop_tropism[SliderDistance(bishop, BishopAttacks(bishop, blockers), king)];
    }
  }
  return score;
}

template <Side side>
Phased ScoreRooks(const Position& position, KingAttack& attack) {
  using namespace piece_terms;
  const Square king = position.king_square[Opponent(side)];
  // The side's own straight sliders do not block, so a rook behind another still reaches the
  // squares around the king.
  const Bitboard blockers = Occupied(position) & ~StraightSliders(position, side);
  const Bitboard traps = kRookTraps[side][position.king_square[side]];
  Phased score;
  for (const Square rook : Squares(Rooks(position, side))) {
    score += RookFileBonus<side>(position, rook);
    score += weights.rook_on_seventh * (RelativeRank(side, rook) == kRank7);
    score += InBothPhases(RookMobility(rook, Occupied(position)) -
                          weights.rook_trapped * Contains(traps, rook));
    if (attack.attack_danger) {
      attack.king_tropism +=
          weights.rook_tropism[SliderDistance(rook, RookAttacks(rook, blockers), king)];
    }
  }
  return score;
}

template <Side side>
Phased ScoreQueens(const Position& position, KingAttack& attack) {
  const Square king = position.king_square[Opponent(side)];
  Phased score;
  for (const Square queen : Squares(Queens(position, side))) {
    score += weights.queen_square_table[side][queen];
    if (attack.attack_danger) {
      // A queen beside the king on its rank gets 8 - 1 = 7, and one in the opposite corner 8 - 7 -
      // 7 = -6, so a distant queen loses by this term.
      score += InBothPhases(weights.queen_nearness - FileDistance(queen, king) -
                            RankDistance(queen, king));
      attack.king_tropism += weights.queen_tropism[Distance(queen, king)];
    }
  }
  return score;
}

// `root` is the state at the search's root: only rights that the search itself has lost count.
template <Side side>
Phased ScoreDevelopment(const Position& position, const PlyState& root, const PlyState& state) {
  // Relative turns the square for Black, so the squares below are written as White's: kD4 means d5
  // when Black is scored.
  const auto on = [](Bitboard men, Square square) { return Contains(men, Relative(side, square)); };
  const Bitboard pawns = Pawns(position, side), rooks = Rooks(position, side);
  const Bitboard knights = Knights(position, side), minors = knights | Bishops(position, side);

  const bool blocks_c_pawn = on(pawns, kD4) & on(pawns, kC2) & on(minors, kC3) & on(~pawns, kE4);
  const int knights_at_home =
      (on(knights, kB1) & on(rooks, kA1)) + (on(knights, kG1) & on(rooks, kH1));
  const int penalty = weights.development_thematic * blocks_c_pawn +
                      weights.development_knight_corner * knights_at_home +
                      piece_terms::CastlingPenalty<side>(position, root, state);
  return {-penalty, 0};
}
