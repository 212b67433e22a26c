#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "common/game_state.h"
#include "common/score.h"
#include "support/searching.h"
#include "support/tables.h"
#include "tablebase/cache.h"
#include "tablebase/files.h"
#include "tablebase/index/table_index.h"

namespace {

void OpenTables(const std::string& directories) {
  tablebase_max_men = TablebaseOpenPaths(directories);
  ASSERT_TRUE(TablebaseSetCacheMemory(1 << 20));
}

// The reply that the tables rate best for the side to move: the slowest loss, if it must lose.
MoveWord BestDefence(const Board& board) {
  MoveWord best = kNoMove;
  int best_score = -kMate;
  for (const MoveWord move : LegalMoves(board)) {
    const int score = -Lookup(AfterMove(board, move)).value_or(kMate);
    if (score > best_score) best = move, best_score = score;
  }
  return best;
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
      board = AfterMove(board, BestDefence(board));
    }
    EXPECT_EQ(NoLegalMoveState(board), GameState::kCheckmate) << fen;
    EXPECT_EQ(moves, moves_to_mate) << fen;
  }
}

void MakeSparse(const std::string& path, std::uint64_t bytes) {
  std::ofstream{path};
  std::filesystem::resize_file(path, bytes);
}

// A table in which queen against rook is a draw, except that every move of the queen's side but
// two loses. The search does not probe the tables in its tree while it tries for a swindle, so
// only the moves that keep the draw at the root stop it from playing one of the others.
TEST(TablebaseSearch, TriesForASwindleOnlyWithMovesThatKeepTheDraw) {
  const TempDir folder;
  const int kqkr = TableNumber("kqkr");
  const TableDescriptor& table = TableDescriptorTable[kqkr];
  MakeSparse(folder.Path("kqkr.nbw"), table.entry_count[kFirstListed]);
  MakeSparse(folder.Path("kqkr.nbb"), table.entry_count[kSecondListed]);
  OpenTables(folder.Path());
  ASSERT_EQ(tablebase_max_men, 4);

  const Board board = BoardOf("7k/8/8/3r4/8/8/2Q5/1K6 w - -");
  const std::vector<std::string> keepers = {"Ka1", "Kc1"};
  {
    std::fstream losses(folder.Path("kqkr.nbb"), std::ios::in | std::ios::out | std::ios::binary);
    for (const MoveWord move : LegalMoves(board)) {
      if (std::ranges::count(keepers, SanText(board, move))) continue;
      const Board after = AfterMove(board, move);
      const auto index = TableIndex(TableIndexFunctionOf(kqkr, kSecondListed), after.position,
                                    after.state.enpassant, after.side);
      ASSERT_TRUE(index) << SanText(board, move);
      losses.seekp(std::streamoff(*index)).put('\x05');  // the rook's side wins
    }
  }
  TablebaseSetCacheMemory(1 << 20);

  swindle_mode = true;
  const std::string played = SanText(board, EngineMove(board));
  EXPECT_THAT(keepers, testing::Contains(played));
  EXPECT_EQ(search_tablebase_men, 0);

  // Without the swindle the probes in the tree see the losses as well.
  swindle_mode = false;
  EXPECT_THAT(keepers, testing::Contains(SanText(board, EngineMove(board))));
  EXPECT_EQ(search_tablebase_men, 4);
}

}  // namespace
