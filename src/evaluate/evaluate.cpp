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

// Where the terms of a score go. The search keeps only their sum, and its sink, which records
// nothing, costs it nothing; the display's records every term as the sum is made.
struct SumOnly {
  void Material(Phased) {}
  void Pawns(const Position&, const PawnHashEntry&) {}
  void PassedPawns(Phased, Phased) {}
  void PawnRaces(int) {}
  template <Side side>
  void Pieces(Phased, Phased, Phased, Phased, Phased) {}
  void Development(Phased, Phased) {}
  void Blended(int, int) {}
};

class TermRecorder {
 public:
  explicit TermRecorder(ScoreBreakdown& terms) : terms_(terms) {}

  void Material(Phased score) { terms_.material = score; }
  // The pawn entry keeps only White's structure less Black's; each side's is worked out again.
  void Pawns(const Position& position, const PawnHashEntry& entry) {
    PawnHashEntry scratch = entry;
    terms_.pawns = {ScorePawnStructure<kBlack>(position, scratch) * -1,
                    ScorePawnStructure<kWhite>(position, scratch)};
  }
  void PassedPawns(Phased white, Phased black) { terms_.passed_pawns = {black * -1, white}; }
  void PawnRaces(int score) { terms_.pawn_races = score; }
  // The king is the other side's, which these pieces attack.
  template <Side side>
  void Pieces(Phased knights, Phased bishops, Phased rooks, Phased queens, Phased enemy_king) {
    constexpr int sign = Sign(side);
    terms_.knights[side] = knights * sign;
    terms_.bishops[side] = bishops * sign;
    terms_.rooks[side] = rooks * sign;
    terms_.queens[side] = queens * sign;
    terms_.kings[Opponent(side)] = enemy_king * -sign;
  }
  void Development(Phased white, Phased black) { terms_.development = {black * -1, white}; }
  void Blended(int phase, int score) {
    terms_.phase = phase;
    terms_.blended = score;
  }

 private:
  ScoreBreakdown& terms_;
};

template <typename Terms>
Phased ScorePawns(const Position& position, PawnHashEntry& entry, Side to_move, Terms& terms) {
  FetchPawnEntry(position, entry);
  terms.Pawns(position, entry);
  if (!(entry.passed_files[kWhite] | entry.passed_files[kBlack])) return entry.score;
  const Phased white = ScorePassedPawns<kWhite>(position, entry, to_move);
  const Phased black = ScorePassedPawns<kBlack>(position, entry, to_move);
  const int races = ScorePawnRaces(position, entry, to_move);
  terms.PassedPawns(white, black);
  terms.PawnRaces(races);
  return entry.score + white - black + Phased{0, races};
}

// The side's pieces, and what they do to the safety of the other king.
template <Side side, typename Terms>
Phased ScorePieces(const SmpBlock& block, int ply, KingAttack attack, Terms& terms) {
  const Position& position = block.board_state;
  const Phased knights = ScoreKnights<side>(position, attack);
  const Phased bishops = ScoreBishops<side>(position, attack);
  const Phased rooks = ScoreRooks<side>(position, attack);
  const Phased queens = ScoreQueens<side>(position, attack);
  const Phased enemy_king = ScoreKingSafety<Opponent(side)>(position, block.ply_state[ply],
                                                            block.pawn_entry_copy, attack);
  terms.template Pieces<side>(knights, bishops, rooks, queens, enemy_king);
  return knights + bishops + rooks + queens - enemy_king;
}

// For White. The pieces, the dearest part, are left out when they cannot bring the score into the
// window.
template <Side side, typename Terms = SumOnly>
int ScoreAllTerms(SmpBlock& block, int ply, int alpha, int beta, Terms&& terms = {}) {
  const Position& position = block.board_state;
  const PlyState &root = block.ply_state[1], &state = block.ply_state[ply];
  const Phased material = ScoreMaterialBalance(position, side);
  const Phased white_development = ScoreDevelopment<kWhite>(position, root, state);
  const Phased black_development = ScoreDevelopment<kBlack>(position, root, state);
  terms.Material(material);
  terms.Development(white_development, black_development);
  Phased sum = material + ScorePawns(position, block.pawn_entry_copy, side, terms) +
               white_development - black_development;

  const int phase = PhaseOf(position);
  const Attacks attacks = BeginKingAttacks(position);
  const int margin = PieceMargin(attacks, phase);
  int score = Blend(sum, phase);
  if (alpha < Sign(side) * score + margin && Sign(side) * score - margin < beta) {
    sum += ScorePieces<kWhite>(block, ply, attacks[kWhite], terms) -
           ScorePieces<kBlack>(block, ply, attacks[kBlack], terms);
    score = Blend(sum, phase);
  }
  terms.Blended(phase, score);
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

// Apart from the quick answer by material, so that the many positions that it settles do not pay
// for saving the registers that all the terms need.
template <Side side>
[[gnu::noinline]] int ScoreInFull(SmpBlock& block, int ply, int alpha, int beta) {
  const Position& position = block.board_state;
  ++block.counters.evaluation_count;
  int score =
      IsMopUp(position) ? ScoreMopUp(position, side) : ScoreAllTerms<side>(block, ply, alpha, beta);
  if (const int skill = search_terms.skill_level; skill < kFullSkill) score = Weaken(score, skill);
  return BelowMate(Sign(side) * score);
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
  return ScoreInFull<side>(block, ply, alpha, beta);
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
  // The terms as the search adds them up, also where it scores a mop-up instead.
  if (board.side == kWhite) {
    ScoreAllTerms<kWhite>(*block, 1, -kNoBound, kNoBound, TermRecorder(terms));
  } else {
    ScoreAllTerms<kBlack>(*block, 1, -kNoBound, kNoBound, TermRecorder(terms));
  }
  return terms;
}
