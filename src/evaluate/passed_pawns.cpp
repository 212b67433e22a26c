/*
 * Scores passed pawns in two separate ways, both starting from the file sets that
 * ScorePawnStructure left in the pawn entry. The first gives one side a phased score, summed over
 * its foremost pawn on each passed file. The second is a single number for White and applies once
 * a side has no pieces left: it looks for a pawn escorted past a bare king, then compares how soon
 * each side can promote. Both need an entry that matches the position's pawns.
 */
#include "board/attacks.h"
#include "evaluate/pawns.h"
#include "evaluate/weights.h"

namespace {

// The file must hold a pawn of this side. A bit in passed_files ensures that, since
// ScorePawnStructure sets it from a pawn standing there.
template <Side side>
Square LeadingPawn(const Position& position, int file) {
  return MostAdvanced<side>(Pawns(position, side) & file_mask[file]);
}

constexpr Square PromotionSquare(Side side, Square pawn) {
  return Relative(side, SquareAt(FileOf(pawn), kRank8));
}

// The double step counts.
constexpr int MovesToPromote(Side side, Square pawn) {
  // Ranks count from 0, so a pawn on its second rank is taken as on its third and needs 7 - 2 = 5
  // moves; one on its fifth needs 7 - 4 = 3.
  return kRank8 - std::max(RelativeRank(side, pawn), kRank3);
}

// The rule of the square.
template <Side side>
bool KingCatchesPawn(const Position& position, Square pawn, Side to_move) {
  // The king has a step more when it moves first: against a pawn 3 moves from promotion it may be
  // 3 squares from the promotion square, or 4 if it is its turn.
  return Distance(position.king_square[Opponent(side)], PromotionSquare(side, pawn)) <=
         MovesToPromote(side, pawn) + (to_move != side);
}

template <Side side>
Phased ScoreRookBehind(const Position& position, Square pawn, int rank) {
  // The attacks end at the first man behind the pawn, so at most one rook is found: owner is 1 for
  // an own rook, -1 for an enemy one, 0 for none.
  const Bitboard behind = RookAttacks(pawn, Occupied(position)) & ray_ahead[Opponent(side)][pawn];
  const int owner =
      bool(behind & Rooks(position, side)) - bool(behind & Rooks(position, Opponent(side)));
  return weights.rook_behind_passed_pawn[rank] * owner;
}

template <Side side>
Phased ScorePath(const Position& position, Square pawn, int rank, Side to_move) {
  if (!(ray_ahead[side][pawn] & Occupied(position))) {
    const bool caught = KingCatchesPawn<side>(position, pawn, to_move);
    return {0,
            caught ? weights.passed_pawn_not_far_away[rank] : weights.passed_pawn_far_away[rank]};
  }
  // A man anywhere ahead costs the obstructed weight, in the endgame only. One right in front of
  // the pawn costs a further penalty, chosen by whose man it is.
  const Square stop = pawn + Forward(side);
  return Phased{0, -weights.passed_pawn_obstructed[rank]} -
         weights.passed_pawn_blocked_enemy[rank] * Contains(Men(position, Opponent(side)), stop) -
         weights.passed_pawn_blocked_friend[rank] * Contains(Men(position, side), stop);
}

template <Side side>
Phased ScorePassedPawn(const Position& position, Square pawn, Side to_move) {
  const int rank = RelativeRank(side, pawn);
  const Square stop = pawn + Forward(side);
  // Positive when the own king is nearer to the square in front of the pawn: 5 steps for the enemy
  // king and 2 for the own make a lead of 3.
  const int king_lead = Distance(stop, position.king_square[Opponent(side)]) -
                        Distance(stop, position.king_square[side]);
  return weights.passed_pawn_bonus[rank] +
         weights.passed_pawn_connected[rank] *
             bool(adjacent_pawn_mask[pawn] & Pawns(position, side)) +
         ScoreRookBehind<side>(position, pawn, rank) +
         ScorePath<side>(position, pawn, rank, to_move) +
         Phased{0, king_lead * weights.passed_pawn_king_distance[rank]};
}

// A passed pawn at least two files beyond every enemy pawn.
bool HasOutsidePasser(Bitboard passed_files, Bitboard enemy_files) {
  // Bit 0 is the a-file: a passer there is outside when the enemy's first pawn is on the c-file,
  // as 0 + 2 <= 2. passed_files must not be empty; ScorePassedPawns returns before this call if it
  // is.
  return !enemy_files || LowBit(passed_files) + 2 <= LowBit(enemy_files) ||
         HighBit(passed_files) >= HighBit(enemy_files) + 2;
}

// Whether the side has the opposition, or can take it.
bool PawnRaceParity(bool own_to_move, Square own_king, Square enemy_king) {
  const int files = FileDistance(own_king, enemy_king), ranks = RankDistance(own_king, enemy_king);
  return ranks <= 1 || own_to_move || (files % 2 == 0 && ranks % 2 == 0);
}

template <Side side>
bool KingEscortsPawn(const Position& position, Square pawn, Side to_move) {
  const Square king = position.king_square[side], enemy = position.king_square[Opponent(side)];
  // Strictly nearer, so a tie counts for the enemy king.
  const auto nearer_to = [&](Square goal) { return Distance(king, goal) < Distance(enemy, goal); };
  const int lead = RelativeRank(side, king) - RelativeRank(side, pawn);
  // A king level with its pawn or behind it is no escort.
  if (lead <= 0) return false;
  if (FileOf(pawn) == kFileA || FileOf(pawn) == kFileH) {
    return FileDistance(king, pawn) == 1 && nearer_to(PromotionSquare(side, pawn));
  }
  return nearer_to(pawn) && (lead >= 2 || RelativeRank(side, king) == kRank6 ||
                             PawnRaceParity(to_move == side, king, enemy));
}

template <Side side>
bool WinsAgainstBareKing(const Position& position, Side to_move) {
  if (TotalPiecePoints(position) > 0 || Pawns(position, Opponent(side))) return false;
  for (const Square pawn : Squares(Pawns(position, side))) {
    if (KingEscortsPawn<side>(position, pawn, to_move)) return true;
  }
  return false;
}

// More than any real count, which is at most 5 moves plus 1 for a king in the way, so std::min
// lets the first runner replace it.
constexpr int kNoRunner = 8;

// A side's prospects in a pawn race.
struct Runner {
  int moves = kNoRunner;  // for its fastest pawn that cannot be caught
  bool needs_the_move = false;
};

template <Side side>
Runner FindRunner(const Position& position, const PawnHashEntry& entry, Side to_move) {
  Runner runner;
  // A runner counts only against a side without pieces, as a piece might stop it.
  if (PiecePoints(position, Opponent(side)) > 0) return runner;
  for (const int file : Squares(entry.passed_files[side])) {
    const Square pawn = LeadingPawn<side>(position, file);
    const bool caught = KingCatchesPawn<side>(position, pawn, to_move);
    runner.needs_the_move = caught != KingCatchesPawn<side>(position, pawn, Opponent(side));
    // An own king ahead of the pawn costs one move to step aside; on the a- and h-files such a
    // pawn is left out.
    const bool king_in_the_way = ray_ahead[side][pawn] & Kings(position, side);
    if (caught || (king_in_the_way && (file == kFileA || file == kFileH))) continue;
    runner.moves = std::min(runner.moves, MovesToPromote(side, pawn) + king_in_the_way);
  }
  return runner;
}

int RaceGain(const Runner& runner, const Runner& rival) {
  constexpr int kHeadStart = 50, kPerMove = 10;
  // Equal counts gain nothing, which also covers two sides without a runner, at 8 each. A runner 3
  // moves away against none gains pawn_can_promote + 50 - 30.
  const bool wins = runner.moves < rival.moves &&
                    (rival.moves == kNoRunner || (rival.needs_the_move && !runner.needs_the_move));
  return wins ? weights.pawn_can_promote + kHeadStart - kPerMove * runner.moves : 0;
}

}  // namespace

template <Side side>
Phased ScorePassedPawns(const Position& position, const PawnHashEntry& entry, Side to_move) {
  const Bitboard files = entry.passed_files[side];
  if (!files) return {};
  Phased score =
      weights.outside_passed_pawn * HasOutsidePasser(files, entry.pawn_files[Opponent(side)]);
  for (const int file : Squares(files)) {
    score += ScorePassedPawn<side>(position, LeadingPawn<side>(position, file), to_move);
  }
  return score;
}

int ScorePawnRaces(const Position& position, const PawnHashEntry& entry, Side to_move) {
  if (PiecePoints(position, kWhite) > 0 && PiecePoints(position, kBlack) > 0) return 0;
  // At most one of these two tests can succeed, since each needs an own pawn and no enemy pawn, so
  // their order does not matter.
  if (WinsAgainstBareKing<kBlack>(position, to_move)) return -weights.pawn_can_promote;
  if (WinsAgainstBareKing<kWhite>(position, to_move)) return weights.pawn_can_promote;
  const Runner white = FindRunner<kWhite>(position, entry, to_move);
  const Runner black = FindRunner<kBlack>(position, entry, to_move);
  // When both races hang on the move, neither is sure to be won.
  if (white.needs_the_move && black.needs_the_move) return 0;
  return RaceGain(white, black) - RaceGain(black, white);
}

// The template's body is in this file alone, so both sides are instantiated here for callers that
// see only the declaration.
template Phased ScorePassedPawns<kWhite>(const Position&, const PawnHashEntry&, Side);
template Phased ScorePassedPawns<kBlack>(const Position&, const PawnHashEntry&, Side);
