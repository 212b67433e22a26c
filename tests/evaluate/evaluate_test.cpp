/*
 * Checks the static evaluation against reference scores, against itself with the colours swapped
 * and against its breakdown into terms, then its shortcuts, its scaling and the changes to its
 * weights. Boards are scored through one global search block, which BlockWith fills and
 * ScorePosition reads at ply 1. ScorePosition answers for the side to move, BreakDownScore for
 * White, so comparing them takes a sign. Weights, skill level and draw score are global too, so a
 * score to compare with has to be taken before they change.
 */
#include "evaluate/evaluate.h"

#include <gtest/gtest.h>

#include "board/game.h"
#include "board/last_search.h"
#include "common/override.h"
#include "common/threads.h"
#include "evaluate/breakdown.h"
#include "evaluate/pawn_table.h"
#include "evaluate/personality.h"
#include "evaluate/scaling.h"
#include "evaluate/search_terms.h"
#include "support/chess.h"
#include "support/files.h"

namespace {

// The reference is to the global block, so each call overwrites the board that the previous one
// set up. The state goes into slots 0 and 1 because scores are taken at ply 1, and slot 0 should
// not keep an earlier board's state.
SmpBlock& BlockWith(const Board& board) {
  root_block.board_state = board.position;
  root_block.ply_state[0] = root_block.ply_state[1] = board.state;
  return root_block;
}

int Score(const Board& board) { return ScorePosition(BlockWith(board), 1, board.side); }

TEST(Evaluation, MatchesTheReferenceScores) {
  for (const auto& row : ReadTable("evaluation.tsv")) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    Board board = BoardOf(row[0]);
    EXPECT_EQ(BreakDownScore(board).total, std::stoi(row[2])) << row[0];
    // The reference columns belong to different states: row[2] is the breakdown with castling
    // rights, row[1] the search's score without them. The rights may go only after the breakdown.
    board.state.castle_rights = {};
    EXPECT_EQ(Score(board), std::stoi(row[1])) << row[0];
  }
}

TEST(Evaluation, IsTheSameForBothColours) {
  ForRandomPositions(300, [](const Board& board) {
    // With side, ranks, colours and castling rights all swapped, the side to move faces the same
    // game, so its score must come out equal, not negated.
    Board mirror = {{}, {}, Opponent(board.side)};
    mirror.state.castle_rights = {board.state.castle_rights[1], board.state.castle_rights[0]};
    mirror.state.fifty_move_count = board.state.fifty_move_count;
    for (Square square = 0; square < kSquareCount; ++square) {
      mirror.position.board[MirrorRank(square)] = PieceCode(-board.position.board[square]);
    }
    // The loop filled only the board array; what is derived from it has to be rebuilt before
    // scoring.
    RebuildPositionState(mirror.position, mirror.state);
    ASSERT_EQ(Score(mirror), Score(board)) << FenText(board);
  });
}

TEST(Evaluation, TermsAddUpToTheTotal) {
  const ScoreBreakdown terms = BreakDownScore(BoardOf(kKiwipete));
  // Black's part of a term already carries its sign from White's view, hence the plus between the
  // two.
  Phased sum = terms.material;
  for (const auto& term : {terms.pawns, terms.passed_pawns, terms.knights, terms.bishops,
                           terms.rooks, terms.queens, terms.kings, terms.development}) {
    sum += term[kWhite] + term[kBlack];
  }
  EXPECT_EQ(Blend(sum, terms.phase), terms.total);
}

// The display breaks down the very score that the search sees: the terms add up to the sum before
// the drawish endings scale it, and the total is the search's own evaluation.
TEST(Evaluation, BreaksDownTheScoreThatTheSearchSees) {
  const auto check = [](const Board& board, const std::string& name) {
    const ScoreBreakdown terms = BreakDownScore(board);
    Phased sum = terms.material + Phased{0, terms.pawn_races};
    for (const auto& term : {terms.pawns, terms.passed_pawns, terms.knights, terms.bishops,
                             terms.rooks, terms.queens, terms.kings, terms.development}) {
      sum += term[kWhite] + term[kBlack];
    }
    EXPECT_EQ(Blend(sum, terms.phase), terms.blended) << name;
    EXPECT_EQ(terms.total, Sign(board.side) * Score(board)) << name;
    return terms;
  };
  for (const auto& row : ReadTable("evaluation.tsv")) check(BoardOf(row[0]), row[0]);
  ForRandomPositions(40, [&](const Board& board) { check(board, FenText(board)); });

  // Endings without pieces, where the pawn races count, and nothing scales the sum.
  const struct {
    const char* name;
    const char* fen;
    // A runner loses 10 for each move its pawn still needs: 1 from a7, 4 from g4, and 5 from g2
    // with the double step.
    int pawn_races;  // for White
  } kRaces[] = {
      {"a king that escorts its pawn", "4k3/8/8/4K3/4P3/8/8/8 w - -", 525},
      {"a rook pawn out of reach", "8/P7/8/8/8/8/8/K6k w - -", 525 + 50 - 10},
      {"a runner against a pawn that the king stops", "8/8/1k6/8/6P1/p7/8/K7 w - -",
       525 + 50 - 4 * 10},
      {"the same for Black", "k7/8/P7/6p1/8/1K6/8/8 b - -", -(525 + 50 - 4 * 10)},
      {"a runner that the king behind it cannot catch", "8/8/8/8/p7/8/6P1/K5k1 b - -",
       525 + 50 - 5 * 10},
      {"two runners, neither of which needs the move", "8/8/8/1P4k1/8/8/6p1/K7 w - -", 0},
      {"pawns on both wings against the king", "4k3/8/8/8/8/8/P6P/4K3 w - -", 0},
  };
  for (const auto& [name, fen, pawn_races] : kRaces) {
    const ScoreBreakdown terms = check(BoardOf(fen), name);
    EXPECT_EQ(terms.pawn_races, pawn_races) << name;
    EXPECT_EQ(terms.total, terms.blended) << name;
  }
}

TEST(Evaluation, IsLazyOnlyBeyondItsMargins) {
  const auto score = [](const char* fen, int alpha) {
    return ScorePosition<kWhite>(BlockWith(BoardOf(fen)), 1, alpha, alpha + 1);
  };
  // Material alone: beyond 325, or beyond 500 when a side has no pieces.
  const char* const knights = "4k1n1/pp6/8/8/3N4/8/PP6/4K3 w - -";
  const char* const pawns = "4k3/pp6/8/8/8/8/PP6/4K3 w - -";
  // Material is level, so material alone answers 0. Alpha -327 makes beta -326, so both windows
  // lie 326 away, just past the margin.
  EXPECT_EQ(score(knights, 326), 0);
  EXPECT_EQ(score(knights, -327), 0);
  EXPECT_EQ(score(pawns, 501), 0);
  // At exactly 500 material alone no longer decides, and the next stage answers with the bonus for
  // the move.
  EXPECT_EQ(score(pawns, 500), 8);

  // Without the pieces, which leaves the bonus for the move: from 102 on, or with attacking
  // material from 114 and the phase on.
  EXPECT_EQ(score(knights, 325), 7);
  EXPECT_EQ(score(knights, 7 + 102), 7);
  EXPECT_EQ(score(knights, 7 + 101), Score(BoardOf(knights)));
  const char* const queens = "3qk1n1/pp6/8/8/3N4/8/PP6/3QK3 w - -";
  EXPECT_EQ(score(queens, 6 + 114 + 24), 6);
  EXPECT_EQ(score(queens, 6 + 114 + 23), Score(BoardOf(queens)));
}

// Without the pieces the score is only an estimate, but the rules of the drawish endings and of the
// 50-move rule hold for it all the same.
TEST(Evaluation, ScalesAScoreThatLeftOutThePieces) {
  Board board = BoardOf("4k1n1/pp6/8/8/3N4/8/PP6/4K3 w - -");  // 7 without the pieces
  board.state.fifty_move_count = 91;
  // Alpha 109 lies 102 above the estimate of 7, enough to leave out the pieces. At a count of 91
  // half remains, and 7 * 10 / 20 is cut to 3.
  EXPECT_EQ(ScorePosition<kWhite>(BlockWith(board), 1, 7 + 102, 7 + 103), 7 * 10 / 20);
}

// Pawnless, with a rook against a bishop: neither side can win, and the lead of 175, the move, the
// imbalance (42) and the king hunt (90) come to a quarter, and to a quarter of that once more when
// the result is below a draw score that favours White.
TEST(Evaluation, HuntsTheKingWithoutPawnsOnlyAsFarAsTheMaterialCanWin) {
  const Board board = BoardOf("8/8/3b4/3k4/8/8/8/R3K3 w - -");
  EXPECT_EQ(Score(board), (175 + 8 + 42 + 90) / 4);
  const Override draw(last_search.draw_value, BySide<int>{-100, 100});
  // 315 / 4 is 78; that is below White's 100, so it is quartered again, to 19.
  EXPECT_EQ(Score(board), (175 + 8 + 42 + 90) / 4 / 4);
}

TEST(WinningChances, FollowTheMaterialAndThePawns) {
  // True means that a win is not ruled out: with two queens against a bare king both flags are
  // set. The a-pawn promotes on a8, a light square, so the bishop on b1 helps it and the one on c1
  // does not, provided the king reaches the corner.
  const struct {
    const char* name;
    const char* fen;
    bool black, white;
  } kCases[] = {
      {"a pawn off the rook files", "4k3/8/8/8/8/8/4P3/4K3 w - -", false, true},
      {"so much material that either side may win", "4k3/8/8/8/8/8/8/QQ2K3 w - -", true, true},
      {"the bishop of the a-pawn's corner", "k7/8/8/8/8/8/P7/1B2K3 w - -", false, true},
      {"the wrong bishop, the king in the corner", "k7/8/8/8/8/8/P7/2B1K3 w - -", false, false},
      {"the wrong bishop, the king too far away", "8/8/8/8/8/8/P7/2B1K2k w - -", false, true},
      {"two knights against the king", "4k3/8/8/8/8/8/8/1NN1K3 w - -", false, false},
      {"two bishops on one colour", "4k3/8/8/8/8/8/8/B1B1K3 w - -", false, false},
      {"two bishops on both colours", "4k3/8/8/8/8/8/8/2B1KB2 w - -", false, true},
      {"two bishops against a knight, the king on the edge", "4k3/8/8/8/8/8/4n3/2B1KB2 w - -",
       false, true},
      {"two bishops against a knight, the king in the middle", "8/8/8/3k4/8/8/4n3/2B1KB2 w - -",
       false, false},
      {"two bishops against a knight and a pawn", "4k3/4p3/8/8/8/8/4n3/2B1KB2 w - -", true, true},
      {"two bishops against a bishop and a pawn", "4k3/4p3/8/8/8/8/4b3/2B1KB2 w - -", true, false},
      {"a rook against a queen", "8/8/3q4/3k4/8/8/8/R3K3 w - -", true, false},
      {"a rook against a rook, both kings in the middle", "8/8/3r4/3k4/8/3K4/8/R7 w - -", false,
       false},
      {"a rook against a bishop", "8/8/3b4/3k4/8/8/8/R3K3 w - -", false, false},
  };
  for (const auto& [name, fen, black, white] : kCases) {
    const Board board = BoardOf(fen);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(FindWinningChances(board.position, board.side), (WinningChances{black, white}))
        << name;
  }
}

TEST(PawnRaces, GoToThePawnThatNothingStops) {
  // The first two cases differ only in the side to move, which decides between 525 and 0. In the
  // last, b4 and g5 both need four moves, and White's having the move earns nothing.
  const struct {
    const char* name;
    const char* fen;
    int score;  // for White, endgame
  } kCases[] = {
      {"a king in front of its pawn, with the opposition", "4k3/8/8/4K3/4P3/8/8/8 w - -", 525},
      {"the same without it", "4k3/8/8/4K3/4P3/8/8/8 b - -", 0},
      {"a king on the sixth in front of its pawn", "4k3/8/4K3/8/4P3/8/8/8 b - -", 525},
      {"an a-pawn out of reach", "8/P7/8/8/8/8/8/K6k w - -", 525 + 50 - 10},
      {"an a-pawn that its own king blocks", "K7/P7/8/8/8/8/8/7k w - -", 0},
      {"two runners as far from home", "7k/8/8/6p1/1P6/8/8/K7 w - -", 0},
  };
  for (const auto& [name, fen, score] : kCases) {
    EXPECT_EQ(BreakDownScore(BoardOf(fen)).pawn_races, score) << name;
  }
}

TEST(Evaluation, FadesTowardsTheFiftyMoveRuleAndNeverTurnsRound) {
  Board board = BoardOf("4k3/p7/8/8/8/8/P7/3QK3 w - -");
  const int full = Score(board);
  // These points fit 101 - count twentieths, held between 0 and 20: 91 leaves 10, 100 leaves 1, 80
  // is still full, and 140 gives 0 rather than a negative factor that would turn the score round.
  for (const auto& [count, twentieths] : {std::pair{80, 20}, {91, 10}, {100, 1}, {140, 0}}) {
    board.state.fifty_move_count = count;
    EXPECT_EQ(Score(board), full * twentieths / 20) << count;
  }
}

TEST(Evaluation, LowSkillSeesAPartOfTheScoreThroughNoise) {
  const Board board = BoardOf("4k3/p7/8/8/8/8/P7/3QK3 w - -");
  // Taken before the skill level drops, or it would contain noise itself.
  const int part = Score(board) * 70 / 100;
  search_terms.skill_level = 70;
  std::set<int> noise;
  for (int i = 0; i < 500; ++i) noise.insert(Score(board) - part);
  // The noise runs from 0 to 29 and is only ever added. If the draws are even, 500 of them miss a
  // given end with a chance of about (29/30)^500, some 4 in 100 million.
  EXPECT_EQ(*noise.begin(), 0);
  EXPECT_EQ(*noise.rbegin(), 29);
}

TEST(Personality, ATermTakesEffectWhole) {
  // The rooks stand unlike each other, or a change to their mobility would cancel out.
  const Board board = BoardOf("3rk3/p4ppp/8/8/3B4/2N5/P1P2PPP/R3K3 w - -");
  const struct {
    int term;
    std::vector<int> values;
  } kCases[] = {
      {11, {-90, 120}}, {33, {40, 40}}, {54, {4, 3, 2, 1}}, {63, {4, 3, 2, 1}}, {74, {2, 2, 2, 2}}};
  // The block is set up once and not refilled after a change, so new weights have to reach the
  // position already stored in it. Earlier cases stay in force, which is why `before` is taken
  // anew each time.
  BlockWith(board);
  for (const auto& [term, values] : kCases) {
    const int before = ScorePosition(root_block, 1, kWhite);
    ASSERT_TRUE(SetTermValues(*FindTerm(term), values));
    EXPECT_NE(ScorePosition(root_block, 1, kWhite), before) << term;
    EXPECT_TRUE(IsConsistent(root_block.board_state, board.state)) << term;
  }
}

TEST(Personality, AWeightWaitsForTheSearchToEnd) {
  {
    // A nesting of 1 stands for a running search: the new values can be read back at once, while
    // the array used for scoring still holds 100. The scope ends before the pending values are
    // applied.
    const Override searching(search_nesting, 1);
    SetTermValues(*FindTerm(11), {-50, 50});
    EXPECT_EQ(TermValues(*FindTerm(11)), (std::vector{-50, 50}));
    EXPECT_EQ(material_values[kPawn][kWhite], 100);
  }
  ApplyPendingTerms();
  EXPECT_EQ(material_values[kPawn][kWhite], 50);
}

TEST(Personality, RefusesValuesThatWouldLeaveATable) {
  const struct {
    int term;
    std::vector<int> values;
  } kCases[] = {{6, {9}},           {23, {-10}},        {74, {5, 5, 5, 5}},
                {74, {0, 0, 0, 0}}, {46, {2000000000}}, {96, {0, 0, 0, 0, 0, 0, 0, -1}}};
  for (const auto& [term, values] : kCases) {
    // A refusal must leave no part behind: the values for term 96 go wrong only at the last of
    // eight, and the first seven must not stay written.
    const std::vector<int> before = TermValues(*FindTerm(term));
    EXPECT_FALSE(SetTermValues(*FindTerm(term), values)) << term;
    EXPECT_EQ(TermValues(*FindTerm(term)), before) << term;
  }
}

}  // namespace
