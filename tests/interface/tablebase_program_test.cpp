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
  engine.Send("tbpath " + DataPath("tables/plain") + "\negtb\nnew\nforce\nsetboard " + kPawnWins +
              "\nsd 4\ngo");

  Board board = BoardOf(kPawnWins);
  int moves = 0;
  while (NoLegalMoveState(board) == GameState::kInPlay && moves <= kMovesToMate) {
    engine.WaitFor("move ");
    std::string move = engine.WaitFor("\n");
    move.pop_back();
    board = AfterMove(board, MoveOf(board, move));
    ++moves;
    if (NoLegalMoveState(board) != GameState::kInPlay) break;
    const MoveWord defence = TablebaseBestMove(board);
    engine.Send(SanText(board, defence));
    board = AfterMove(board, defence);
  }
  EXPECT_EQ(NoLegalMoveState(board), GameState::kCheckmate);
  EXPECT_EQ(moves, kMovesToMate);
  engine.Send("quit");
  engine.Finish();
}

// The tables hold the start as a draw, but the search does not probe them while it tries for a
// swindle: only the moves that keep the draw, chosen at the root, stop it from losing.
TEST(TablebaseProgram, TriesForASwindleOnlyWithMovesThatKeepTheDraw) {
  const TempDir tables, folder;
  const std::vector<std::string> keepers = MakeSwindleTable(tables);
  Program engine(folder);
  engine.Send("tbpath " + tables.Path() + "\negtb\nsetboard " + kSwindleStart + "\nsd 4\ngo");
  EXPECT_THAT(engine.WaitFor("Drawn at root, trying for swindle.\n"),
              testing::HasSubstr("4 piece tablebase files found\n"));
  EXPECT_THAT(engine.WaitFor("White(1): "), testing::HasSubstr("EGTBprobes=0 "));
  std::string move = engine.WaitFor("\n");
  move.pop_back();
  engine.Send("quit");
  engine.Finish();
  EXPECT_THAT(keepers, testing::Contains(move));
}

}  // namespace
