#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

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

// The thread setting changes between searches in any order, with the helpers of the last search
// still alive or already ended, as "mt", "smpnice" and "new" would change it.
TEST(HelperThreads, FollowTheSettingFromOneSearchToTheNext) {
  constexpr int kKeep = -100;
  struct Step {
    const char* change;
    int threads;       // the new setting, or kKeep
    bool end_helpers;  // after each search, or as a new game does now
    int setting, helpers_before, helpers_after;
  };
  const Step kSteps[] = {
      {"two threads, kept alive", 2, false, 2, 0, 1},
      {"raised to 4", 4, false, 4, 1, 3},
      {"raised to 16", 16, false, 16, 3, 15},
      {"lowered to 3", 3, false, 3, 2, 2},
      {"one thread", 1, false, 1, 0, 0},
      {"more than there can be", 40, false, 16, 0, 15},
      {"ended after the search", 5, true, 5, 4, 0},
      {"again", kKeep, true, 5, 0, 0},
      {"below nothing", -2, false, 0, 0, 0},
  };
  ponder_enabled = false;
  const Board board = BoardOf(kKiwipete);
  for (const auto& [change, threads, end_helpers, setting, helpers_before, helpers_after] :
       kSteps) {
    stop_idle_helpers = end_helpers;
    if (threads != kKeep) SetThreadLimit(threads);
    EXPECT_EQ(thread_limit, setting) << change;
    EXPECT_EQ(helpers_alive, helpers_before) << change;
    SearchAfresh(board, 6);
    EXPECT_EQ(helpers_alive, helpers_after) << change;
    EXPECT_NE(FirstMove(BestLine()), kNoMove) << change;
  }
  SetThreadLimit(8);
  SearchAfresh(board, 6);
  StopHelperThreads();  // as a new game does
  EXPECT_EQ(helpers_alive, 0);
  SearchAfresh(board, 6);
  EXPECT_EQ(helpers_alive, 7);
  StopHelperThreads();
}

// Address space for the threads that are there, and a little more, but not for another stack.
class TightAddressSpace {
 public:
  TightAddressSpace() {
    getrlimit(RLIMIT_AS, &old_);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit tight = {rlim_t(pages * sysconf(_SC_PAGESIZE) + kSpare), old_.rlim_max};
    setrlimit(RLIMIT_AS, &tight);
  }
  ~TightAddressSpace() { setrlimit(RLIMIT_AS, &old_); }

 private:
  static constexpr rlim_t kSpare = 1 << 20;
  rlimit old_;
};

TEST(HelperThreads, ThoseThatCannotBeHadAreReportedAndTheSearchGoesOn) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer needs more address space than the test would leave";
#endif
  stop_idle_helpers = false;
  SetThreadLimit(3);
  const Board board = BoardOf(kKiwipete);
  SearchAfresh(board, 6);
  ASSERT_EQ(helpers_alive, 2);

  SetThreadLimit(8);
  testing::internal::CaptureStdout();
  {
    const TightAddressSpace tight;
    SearchAfresh(board, 8, kShowAlways);
  }
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_THAT(said, testing::HasSubstr("ERROR.  thread 3 cannot be started"));
  EXPECT_EQ(helpers_alive, 2);
  EXPECT_GT(split_statistics.split_count, 0);
  EXPECT_NE(FirstMove(BestLine()), kNoMove);

  SearchAfresh(board, 6);  // with room again
  EXPECT_EQ(helpers_alive, 7);
  StopHelperThreads();
}

}  // namespace
