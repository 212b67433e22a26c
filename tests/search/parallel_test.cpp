#include <gtest/gtest.h>

#include "common/threads.h"
#include "search/split.h"
#include "support/searching.h"

namespace {

// Whatever the threads do, these have one answer: a mate, or a single winning blow.
struct SureCase {
  const char* name;
  const char* fen;
  int depth;
  const char* best;  // null when nothing is sure but that the line is legal
  int score;         // 0 when only the move is sure
};

const SureCase kSureCases[] = {
    {"mate in two", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", 7, "Nf6+",
     kMate - 4},
    {"back-rank mate", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 7, "Rd8#", kMatesAtOnce},
    {"knight forks king and queen", "2q1k3/8/8/8/4N3/8/8/4K3 w - -", 9, "Nd6+", 0},
    {"open middlegame", kKiwipete, 7, nullptr, 0},
    {"queen's gambit", "rnbqkb1r/ppp2ppp/5n2/3p4/8/2N2N2/PP1PPPPP/R1BQKB1R w KQkq -", 9, nullptr,
     0},
};

struct ThreadSetting {
  int threads;
  bool root_split;
  int min_nodes;
};

void Configure(const ThreadSetting& setting) {
  thread_limit = setting.threads;
  root_split_enabled = setting.root_split;
  split_min_nodes = setting.min_nodes;
  stop_idle_helpers = false;
}

TEST(ParallelSearch, FindsWhatOneThreadFinds) {
  ResizeTransRefTable(16);  // so small that the threads overwrite each other all the time
  for (const ThreadSetting setting : {ThreadSetting{1, true, 50}, ThreadSetting{16, true, 50},
                                      ThreadSetting{8, false, 50}, ThreadSetting{4, true, 2000}}) {
    Configure(setting);
    for (const SureCase& sure : kSureCases) {
      const Board board = BoardOf(sure.fen);
      const int score = SearchAfresh(board, sure.depth);
      const std::string where = Format("%s with %d threads", sure.name, setting.threads);
      const Variation& line = BestLine();
      if (sure.best) {
        EXPECT_EQ(SanText(board, FirstMove(line)), sure.best) << where;
      }
      if (setting.threads > 1 && !sure.best) {
        EXPECT_GT(split_statistics.split_count, 0) << where;
      }
      if (sure.score) {
        EXPECT_EQ(score, sure.score) << where;
      }
      EXPECT_EQ(int(LegalPart(BoardAt(root_block, 1, board.side), line).size()), line.pathl - 1)
          << where;
    }
  }
  ResizeTransRefTable(kDefaultTransRefEntries);
}

}  // namespace
