#include "evaluate/pawns.h"

#include "evaluate/king.h"
#include "evaluate/weights.h"

namespace {

// The squares that one pawn of a side attacks at least, and those that two attack.
struct PawnCover {
  Bitboard once, twice;
};

constexpr PawnCover CoverOf(Side side, Bitboard pawns) {
  const Bitboard ahead = Ahead(side, pawns);
  return {Beside(ahead), TowardsA(ahead) & TowardsH(ahead)};
}

// The pawns from one side's point of view.
struct Formation {
  Bitboard own, enemy;
  Bitboard supported;  // guarded by own pawns, and by no more enemy pawns than those
  Bitboard reachable;  // where own pawns stand or can safely advance to, short of the seventh rank
};

template <Side side>
Formation FormationOf(const Position& position) {
  const Bitboard own = Pawns(position, side), enemy = Pawns(position, Opponent(side));
  const PawnCover guards = CoverOf(side, own), attacks = CoverOf(Opponent(side), enemy);
  const Bitboard outnumbered = (attacks.once & ~guards.once) | (attacks.twice & ~guards.twice);
  constexpr Bitboard seventh = RelativeRankMask(side, kRank7);

  Bitboard reachable = own & ~seventh;
  for (int rank = kRank3; rank < kRank7; ++rank) {
    reachable |= Ahead(side, reachable) & ~(own | enemy | outnumbered | seventh);
  }
  return {own, enemy, guards.once & ~outnumbered, reachable};
}

// Where a pawn of `side` stands to guard the square.
constexpr Bitboard GuardPosts(Side side, Square square) {
  return pawn_attacks[Opponent(side)][square];
}

// It can neither advance to where it is supported, nor have a neighbour come up to it.
template <Side side>
bool IsBackward(const Formation& pawns, Square pawn) {
  return !(pawns.reachable & ((ray_ahead[side][pawn] & pawns.supported) | GuardPosts(side, pawn)));
}

// On a file without enemy pawns: it can get past the pawns that guard its way.
template <Side side>
bool IsCandidate(const Formation& pawns, Square pawn) {
  if (pawn_attacks[side][pawn] & pawns.enemy) return false;
  Square square = pawn;
  for (; RelativeRank(side, square) < kRank7 && !Contains(pawns.own, square + Forward(side));
       square += Forward(side)) {
    const int attackers = PopCount(pawn_attacks[side][square] & pawns.enemy);
    if (attackers > PopCount(GuardPosts(side, square) & pawns.reachable)) return false;
    if (attackers > 0) break;
  }
  return square != pawn && !(passed_pawn_mask[side][square + Forward(side)] & pawns.enemy);
}

// Blocked on the sixth rank, with a neighbour that can give itself up to deflect the blocker.
template <Side side>
bool IsHiddenPasser(const Formation& pawns, Square pawn) {
  if (RelativeRank(side, pawn) != kRank6 || !Contains(pawns.enemy, pawn + Forward(side))) {
    return false;
  }
  const Bitboard ram = Bit(pawn) | Bit(pawn + Forward(side));
  for (const auto towards : {TowardsH, TowardsA}) {
    const Bitboard defenders = pawns.enemy & (towards(ram) | towards(towards(ram)));
    if ((towards(Bit(pawn - Forward(side))) & pawns.own) && !defenders) return true;
  }
  return false;
}

template <Side side>
Phased ScorePawn(const Formation& pawns, Square pawn, bool passed) {
  const Bitboard file = file_mask[FileOf(pawn)];
  const bool exposed = !(file & pawns.enemy);
  Phased score = weights.pawn_square_table[side][pawn];
  if (!(Beside(file) & pawns.own)) {
    return score - weights.pawn_isolated -
           Phased{weights.pawn_isolated.mg / 2, weights.pawn_isolated.eg / 2} * exposed;
  }
  if (IsBackward<side>(pawns, pawn))
    score -= weights.pawn_weak + Phased{weights.pawn_weak.mg / 2, 0} * exposed;
  if (HasSeveral(file & pawns.own)) score -= weights.doubled_pawn;
  if (adjacent_pawn_mask[pawn] & pawns.own) score += weights.pawn_duo;
  if (exposed && !passed && IsCandidate<side>(pawns, pawn)) {
    score += weights.candidate_passed_pawn[RelativeRank(side, pawn)];
  }
  if (IsHiddenPasser<side>(pawns, pawn)) score += weights.hidden_passed_pawn;
  return score;
}

}  // namespace

template <Side side>
Phased ScorePawnStructure(const Position& position, PawnHashEntry& entry) {
  const Formation pawns = FormationOf<side>(position);
  Phased score;
  unsigned files = 0, passed_files = 0;
  for (const Square pawn : Squares(pawns.own)) {
    const bool passed = !(passed_pawn_mask[side][pawn] & pawns.enemy);
    files |= 1u << FileOf(pawn);
    passed_files |= unsigned{passed} << FileOf(pawn);
    score += ScorePawn<side>(pawns, pawn, passed);
  }
  entry.pawn_files[side] = std::uint8_t(files);
  entry.passed_files[side] = std::uint8_t(passed_files);
  MeasureShelters<side>(position, entry);
  return score;
}

template Phased ScorePawnStructure<kWhite>(const Position&, PawnHashEntry&);
template Phased ScorePawnStructure<kBlack>(const Position&, PawnHashEntry&);
