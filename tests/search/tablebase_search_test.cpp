#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "common/score.h"
#include "common/threads.h"
#include "search/settings.h"
#include "search/split.h"
#include "support/searching.h"
#include "support/tables.h"
#include "tablebase/cache.h"
#include "tablebase/files.h"
#include "tablebase/index/table_index.h"

namespace {

void OpenTables(const std::string& directories) {
  search_settings.tablebase_max_men = TablebaseOpenPaths(directories);
  ASSERT_TRUE(TablebaseSetCacheMemory(1 << 20));
}

MoveWord EngineMove(const Board& board) {
  SearchAfresh(board, 4);
  return FirstMove(BestLine());
}

TEST(TablebaseSearch, WinsKingAndPawnAgainstKingInTheMovesThatTheTableCounts) {
  OpenTables(DataPath("tables/plain"));
  const struct {
    const char* fen;
    int moves_to_mate;
  } kWins[] = {
      {"1k6/8/8/8/8/8/6P1/K7 w - -", 27},
      {"8/8/8/1k6/8/8/K5P1/8 w - -", 28},
      {"K7/8/8/3r4/8/8/5k2/8 b - -", 10},
  };
  for (const auto& [fen, moves_to_mate] : kWins) {
    Board board = BoardOf(fen);
    ASSERT_EQ(MovesToMate(Lookup(board).value()), moves_to_mate) << fen;
    int moves = 0;
    while (NoLegalMoveState(board) == GameState::kInPlay && moves < 2 * moves_to_mate) {
      board = AfterMove(board, EngineMove(board));
      ++moves;
      if (NoLegalMoveState(board) != GameState::kInPlay) break;
      board = AfterMove(board, TablebaseBestMove(board));
    }
    EXPECT_EQ(NoLegalMoveState(board), GameState::kCheckmate) << fen;
    EXPECT_EQ(moves, moves_to_mate) << fen;
  }
}

// A table in which queen against rook is a draw, except that every move of the queen's side but
// two loses. The search does not probe the tables in its tree while it tries for a swindle, so
// only the moves that keep the draw at the root stop it from playing one of the others.
TEST(TablebaseSearch, TriesForASwindleOnlyWithMovesThatKeepTheDraw) {
  const TempDir folder;
  const std::vector<std::string> keepers = MakeSwindleTable(folder);
  OpenTables(folder.Path());
  ASSERT_EQ(search_settings.tablebase_max_men, 4);
  const Board board = BoardOf(kSwindleStart);

  search_settings.swindle_mode = true;
  const std::string played = SanText(board, EngineMove(board));
  EXPECT_THAT(keepers, testing::Contains(played));
  EXPECT_EQ(search_state.search_tablebase_men, 0);

  // Without the swindle the probes in the tree see the losses as well.
  search_settings.swindle_mode = false;
  EXPECT_THAT(keepers, testing::Contains(SanText(board, EngineMove(board))));
  EXPECT_EQ(search_state.search_tablebase_men, 4);
}

}  // namespace

namespace {

// The threads of a split search probe the compressed files together, through a cache of one slot.
TEST(TablebaseSearch, ProbesFromEveryThreadThroughOneSlot) {
  search_settings.tablebase_max_men = TablebaseOpenPaths(DataPath("tables/compressed"));
  ASSERT_TRUE(TablebaseSetCacheMemory(kCacheSlotBytes));
  search_settings.thread_limit = 8;
  search_settings.split_min_nodes = 50;
  search_settings.stop_idle_helpers = false;
  const Board board = BoardOf("8/8/8/4k3/4p3/8/1K6/7R w - -");
  const int score = SearchAfresh(board, 12);
  EXPECT_GT(root_block.counters.tablebase_hit_count, 0);
  EXPECT_GT(score, kMateBand);  // the rook takes the pawn, and the tables mate
  EXPECT_GT(split_statistics.split_count, 0);
  StopHelperThreads();
}

}  // namespace
