#include "evaluate/evaluate.h"

#include <memory>

#include "common/random.h"
#include "evaluate/breakdown.h"
#include "evaluate/material.h"
#include "evaluate/pawn_table.h"
#include "evaluate/pawns.h"
#include "evaluate/pieces.h"
#include "evaluate/scaling.h"
#include "evaluate/search_terms.h"

namespace {

using Attacks = BySide<KingAttack>;

Attacks BeginKingAttacks(const Position& position) {
  return {BeginKingAttack(position, kBlack), BeginKingAttack(position, kWhite)};
}

int PhaseOf(const Position& position) { return std::min(TotalPiecePoints(position), kFullPhase); }

// How much all the terms together can add to the material.
int MaterialMargin(const Position& position) {
  constexpr int kWithPieces = 325, kWithPawnRaces = 500;
  return PiecePoints(position, kWhite) && PiecePoints(position, kBlack) ? kWithPieces
                                                                        : kWithPawnRaces;
}

// How much the piece terms and king safety can add to the rest.
int PieceMargin(const Attacks& attacks, int phase) {
  constexpr int kQuiet = 102, kWithAttack = 114;
  return attacks[kWhite].attack_danger | attacks[kBlack].attack_danger ? kWithAttack + phase
                                                                       : kQuiet;
}

bool IsMopUp(const Position& position) {
  return !OfBothSides(position, kPawn) &&
         std::max(PiecePoints(position, kWhite), PiecePoints(position, kBlack)) >
             piece_weights[kKnight];
}

int ScoreMopUp(const Position& position, Side to_move) {
  int score = ScoreMaterialBalance(position, to_move).eg;
  if (position.material_balance > 0) score += ScoreMopUpKing(position, kWhite);
  if (position.material_balance < 0) score -= ScoreMopUpKing(position, kBlack);
  return ScalePawnlessScore(FindWinningChances(position, to_move), score);
}

Phased ScorePawns(const Position& position, PawnHashEntry& entry, Side to_move) {
  FetchPawnEntry(position, entry);
  if (!(entry.passed_files[kWhite] | entry.passed_files[kBlack])) return entry.score;
  return entry.score + ScorePassedPawns<kWhite>(position, entry, to_move) -
         ScorePassedPawns<kBlack>(position, entry, to_move) +
         Phased{0, ScorePawnRaces(position, entry, to_move)};
}

// The side's pieces, and what they do to the safety of the other king.
template <Side side>
Phased ScorePieces(const SmpBlock& block, int ply, KingAttack attack) {
  const Position& position = block.board_state;
  const Phased pieces = ScoreKnights<side>(position, attack) +
                        ScoreBishops<side>(position, attack) + ScoreRooks<side>(position, attack) +
                        ScoreQueens<side>(position, attack);
  return pieces - ScoreKingSafety<Opponent(side)>(position, block.ply_state[ply],
                                                  block.pawn_entry_copy, attack);
}

// For White. The pieces, the dearest part, are left out when they cannot bring the score into the
// window.
template <Side side>
int ScoreAllTerms(SmpBlock& block, int ply, int alpha, int beta) {
  const Position& position = block.board_state;
  const PlyState &root = block.ply_state[1], &state = block.ply_state[ply];
  Phased sum = ScoreMaterialBalance(position, side) +
               ScorePawns(position, block.pawn_entry_copy, side) +
               ScoreDevelopment<kWhite>(position, root, state) -
               ScoreDevelopment<kBlack>(position, root, state);

  const int phase = PhaseOf(position);
  const Attacks attacks = BeginKingAttacks(position);
  const int margin = PieceMargin(attacks, phase);
  int score = Blend(sum, phase);
  if (alpha < Sign(side) * score + margin && Sign(side) * score - margin < beta) {
    sum += ScorePieces<kWhite>(block, ply, attacks[kWhite]) -
           ScorePieces<kBlack>(block, ply, attacks[kBlack]);
    score = Blend(sum, phase);
  }
  return ScaleDrawishScore(position, state, FindWinningChances(position, side), score);
}

void WasteTime(int skill) {
  constexpr std::array skill_delay_counts = {40000, 20000, 10000, 4000, 2000,
                                             800,   400,   200,   100,  0};
  std::array<std::uint64_t, 10> skill_delay_words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int turn = 0; turn < skill_delay_counts[skill / 10]; ++turn) {
    for (int i = 0; i < 9; ++i) skill_delay_words[i] *= skill_delay_words[i + 1];
    asm volatile("" : : "r"(skill_delay_words.data()) : "memory");  // or the compiler drops it all
  }
}

// A weaker player is slower, and sees a part of the score through noise.
[[gnu::cold]] int Weaken(int score, int skill) {
  WasteTime(skill);
  const std::uint64_t random = std::uint32_t(DrawRandom32());
  return int(random * (kFullSkill - skill) >> 32) + skill * score / kFullSkill;
}

// Whatever a personality's weights add up to, it is not a mate.
int BelowMate(int score) { return std::clamp(score, 1 - kMateBand, kMateBand - 1); }

template <Side side>
void BreakDownSide(const Board& board, ScoreBreakdown& terms, PawnHashEntry& entry) {
  const Position& position = board.position;
  constexpr Side enemy = Opponent(side);
  constexpr int sign = Sign(side);
  KingAttack attack = BeginKingAttack(position, side);
  terms.pawns[side] = ScorePawnStructure<side>(position, entry) * sign;
  terms.passed_pawns[side] = ScorePassedPawns<side>(position, entry, board.side) * sign;
  terms.knights[side] = ScoreKnights<side>(position, attack) * sign;
  terms.bishops[side] = ScoreBishops<side>(position, attack) * sign;
  terms.rooks[side] = ScoreRooks<side>(position, attack) * sign;
  terms.queens[side] = ScoreQueens<side>(position, attack) * sign;
  terms.kings[enemy] = ScoreKingSafety<enemy>(position, board.state, entry, attack) * -sign;
  terms.development[side] = ScoreDevelopment<side>(position, board.state, board.state) * sign;
}

}  // namespace

void PrepareEvaluation() {
  BuildMobilityTables();
  BuildKingSafetyMatrix();
}

template <Side side>
int ScorePosition(SmpBlock& block, int ply, int alpha, int beta) {
  const Position& position = block.board_state;
  const int material = MaterialFor(position, side), margin = MaterialMargin(position);
  if (material + margin < alpha || material - margin > beta) return BelowMate(material);

  ++block.counters.evaluation_count;
  int score =
      IsMopUp(position) ? ScoreMopUp(position, side) : ScoreAllTerms<side>(block, ply, alpha, beta);
  if (const int skill = search_terms.skill_level; skill < kFullSkill) score = Weaken(score, skill);
  return BelowMate(Sign(side) * score);
}

template int ScorePosition<kWhite>(SmpBlock&, int, int, int);
template int ScorePosition<kBlack>(SmpBlock&, int, int, int);

int ScorePosition(SmpBlock& block, int ply, Side side) {
  return side == kWhite ? ScorePosition<kWhite>(block, ply, -kNoBound, kNoBound)
                        : ScorePosition<kBlack>(block, ply, -kNoBound, kNoBound);
}

ScoreBreakdown BreakDownScore(const Board& board) {
  const auto block = std::make_unique<SmpBlock>();
  block->board_state = board.position;
  block->ply_state[1] = board.state;

  ScoreBreakdown terms;
  terms.total = Sign(board.side) * ScorePosition(*block, 1, board.side);
  terms.phase = PhaseOf(board.position);
  terms.material = ScoreMaterialBalance(board.position, board.side);
  PawnHashEntry& entry = block->pawn_entry_copy;
  FetchPawnEntry(board.position, entry);
  BreakDownSide<kWhite>(board, terms, entry);
  BreakDownSide<kBlack>(board, terms, entry);
  terms.pawn_races = ScorePawnRaces(board.position, entry, board.side);
  return terms;
}
