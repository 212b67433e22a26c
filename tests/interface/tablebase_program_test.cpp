/*
 * Plays the real engine against the pawn table and checks its moves with the same tables opened in
 * the test process. One test replays the line that the engine prints, the other plays a whole game
 * in which BestDefence answers for Black. Both must end in mate after exactly the number of moves
 * that the table holds.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "common/score.h"
#include "support/program.h"
#include "support/tables.h"
#include "tablebase/cache.h"
#include "tablebase/files.h"

namespace {

constexpr const char* kPawnWins = "1k6/8/8/8/8/8/6P1/K7 w - -";
constexpr int kMovesToMate = 27;  // as the table holds it

// The tables of the test's own process, to check the engine's against and to defend with.
void OpenTables() {
  ASSERT_EQ(TablebaseOpenPaths(DataPath("tables/plain")), 3);
  ASSERT_TRUE(TablebaseSetCacheMemory(1 << 20));
  ASSERT_EQ(MovesToMate(Lookup(kPawnWins).value()), kMovesToMate);
}

// The reply that loses slowest.
MoveWord BestDefence(const Board& board) {
  MoveWord best = kNoMove;
  int best_score = -kMate;
  for (const MoveWord move : LegalMoves(board)) {
    // The lookup is from the opponent's side, hence the minus. A position without a value scores
    // -kMate, which cannot beat the starting score, so such a move is not chosen.
    const int score = -Lookup(AfterMove(board, move)).value_or(kMate);
    if (score > best_score) best = move, best_score = score;
  }
  return best;
}

TEST(TablebaseProgram, ShowsTheLineThatMatesInTheMovesThatTheTableCounts) {
  OpenTables();
  const TempDir folder;
  const std::string output =
      RunProgram(folder, "tbpath " + DataPath("tables/plain") + "\negtb\nsetboard " + kPawnWins +
                             "\negtb\nquit\n");
  EXPECT_THAT(output,
              testing::HasSubstr("EGTB access enabled\nusing tbpath=" + DataPath("tables/plain") +
                                 "\n3 piece tablebase files found\n"));

  const std::size_t start = output.find("1. ");
  const std::size_t mate = output.find('#', start);
  ASSERT_NE(mate, std::string::npos) << output;
  std::istringstream line(output.substr(start, mate + 1 - start));
  Board board = BoardOf(kPawnWins);
  int moves = 0;
  for (std::string word; line >> word;) {
    if (word.ends_with('.')) continue;
    if (word.ends_with('!')) word.pop_back();
    board = AfterMove(board, MoveOf(board, word));
    // Black to move means that White has just moved, so only White's moves are counted, the mating
    // one included.
    moves += board.side == kBlack;
  }
  EXPECT_EQ(NoLegalMoveState(board), GameState::kCheckmate);
  EXPECT_EQ(moves, kMovesToMate);
}

TEST(TablebaseProgram, WinsKingAndPawnAgainstKingInTheMovesThatTheTableCounts) {
  OpenTables();
  const TempDir folder;
  Program engine(folder);
  engine.Send("xboard\nprotover 2");
  engine.WaitFor("feature done=1");
  // Depth 4 is far short of the 53 half-moves to mate, so the engine depends on the tables to keep
  // to the shortest win.
  engine.Send("tbpath " + DataPath("tables/plain") + "\negtb\nnew\nforce\nsetboard " + kPawnWins +
              "\nsd 4\ngo");

  Board board = BoardOf(kPawnWins);
  int moves = 0;
  // The cap ends the loop after 28 engine moves if no mate comes.
  while (NoLegalMoveState(board) == GameState::kInPlay && moves <= kMovesToMate) {
    engine.WaitFor("move ");
    std::string move = engine.WaitFor("\n");
    move.pop_back();
    board = AfterMove(board, MoveOf(board, move));
    ++moves;
    // After the mating move Black has no reply to look up.
    if (NoLegalMoveState(board) != GameState::kInPlay) break;
    const MoveWord defence = BestDefence(board);
    engine.Send(SanText(board, defence));
    board = AfterMove(board, defence);
  }
  EXPECT_EQ(NoLegalMoveState(board), GameState::kCheckmate);
  EXPECT_EQ(moves, kMovesToMate);
  engine.Send("quit");
  engine.Finish();
}

}  // namespace
