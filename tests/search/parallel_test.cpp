#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/draw.h"
#include "board/make_move.h"
#include "common/limits.h"
#include "common/settings.h"
#include "common/threads.h"
#include "interface/commands/settings.h"
#include "search/settings.h"
#include "search/split.h"
#include "support/commands.h"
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
    {"open middlegame", kKiwipete, 6, nullptr, 0},
    {"queen's gambit", "rnbqkb1r/ppp2ppp/5n2/3p4/8/2N2N2/PP1PPPPP/R1BQKB1R w KQkq -", 8, nullptr,
     0},
};

struct ThreadSetting {
  int threads;
  bool root_split;
  int min_nodes;
};

void Configure(const ThreadSetting& setting) {
  search_settings.thread_limit = setting.threads;
  search_settings.root_split_enabled = setting.root_split;
  search_settings.split_min_nodes = setting.min_nodes;
  search_settings.stop_idle_helpers = false;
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
  StopHelperThreads();
}

// A block that takes over a split node sees every position that can repeat below it: those of the
// game, those of the path, and the split node's own. The queen checks for ever: Qe8+ Kh7 Qh5+ Kg8,
// a cycle of four plies, played twice in the game before the search and then along its path.
TEST(SplitBlocks, SeeTheRepetitionsOfTheGameAndOfThePathUpToTheSplitNode) {
  const char* const kCycle[] = {"Qe8+", "Kh7", "Qh5+", "Kg8"};
  struct Case {
    const char* name;
    int game_plies;  // of the cycle, played before the search
    int split_ply;
    int plies_on;  // searched by the helper, after which the position has been seen
  };
  const Case kCases[] = {
      {"the split node's own, at ply 1", 0, 1, 4}, {"the split node's own, at ply 2", 0, 2, 4},
      {"the split node's own, at ply 3", 0, 3, 4}, {"the split node's own, at ply 6", 0, 6, 4},
      {"the node before the split node", 0, 4, 3}, {"one in the game", 4, 1, 0},
      {"one in the game, from deeper", 5, 3, 2},
  };
  for (const auto& [name, game_plies, split_ply, plies_on] : kCases) {
    Board board = BoardOf("6k1/6p1/8/7Q/8/7K/rr6/1q6 w - -");
    StartGameFrom(board);
    for (int i = 0; i < game_plies; ++i) {
      const MoveWord move = MoveOf(board, kCycle[i % 4]);
      ApplyRootMove(root_block, move, board.side);
      board = AfterMove(board, move);
    }
    root_block.ply_state[1] = root_block.ply_state[0];

    // The owner's path to the split node, each node keeping its key as the search does.
    const auto parent = std::make_unique<SmpBlock>();
    parent->board_state = root_block.board_state;
    parent->ply_state = root_block.ply_state;
    parent->repetition_count = root_block.repetition_count;
    parent->repetition_keys = root_block.repetition_keys;
    int ply = 1;
    const auto keep_key = [&](SmpBlock& block) {
      block.repetition_keys[board.side][RepetitionIndex(block, ply, board.side)] =
          block.board_state.hash_key;
    };
    const auto play = [&](SmpBlock& block) {
      const MoveWord move = MoveOf(board, kCycle[(game_plies + ply - 1) % 4]);
      ApplyMove(block, ply, move, board.side);
      board = AfterMove(board, move);
      ++ply;
    };
    for (; ply < split_ply; play(*parent)) keep_key(*parent);
    keep_key(*parent);

    // The helper's block held another search's keys.
    const auto child = std::make_unique<SmpBlock>();
    for (auto& keys : child->repetition_keys) keys.fill(0x5a5a5a5a5a5a5a5aull);
    child->board_state = parent->board_state;
    child->ply_state[ply] = parent->ply_state[ply];
    CopyRepetitionKeys(*parent, *child, split_ply);
    // Its first move is the split node's, whose key the owner has kept.
    for (int i = 0; i < plies_on; ++i) {
      if (i > 0) keep_key(*child);
      play(*child);
    }
    EXPECT_EQ(RepetitionInSearch(*child, ply, board.side), RuleDraw::kRepetition) << name;
  }
}

// The settings of the parallel search may be typed in while it runs, and take effect as the
// threads next read them.
TEST(ParallelSearch, TakesNewSettingsWhileItRuns) {
  Configure({16, true, 2000});
  std::atomic<bool> searching = true;
  std::thread user([&] {
    for (int turn = 0; searching; ++turn) {
      search_settings.split_group_size = 1 + turn % 8;
      search_settings.split_min_nodes = turn % 2 ? 50 : 2000;
      search_settings.root_split_enabled = turn % 3 != 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  SearchAfresh(BoardOf(kKiwipete), 9);
  searching = false;
  user.join();
  EXPECT_GT(split_statistics.split_count, 0);
  EXPECT_NE(FirstMove(BestLine()), kNoMove);
  search_settings.split_group_size = 4;
  search_settings.split_min_nodes = 2000;
  search_settings.root_split_enabled = true;
  StopHelperThreads();
}

// The thread setting changes between searches in any order, with the helpers of the last search
// still alive or already ended, as "mt", "smpnice" and "new" would change it.
TEST(HelperThreads, FollowTheSettingFromOneSearchToTheNext) {
  struct Step {
    const char* change;
    const char* command;  // the "mt" that changes the setting, or null to keep it
    bool end_helpers;     // after each search, or as a new game does now
    int setting, helpers_before, helpers_after;
  };
  const Step kSteps[] = {
      {"two threads, kept alive", "mt 2", false, 2, 0, 1},
      {"raised to 4", "mt 4", false, 4, 1, 3},
      {"raised to 16", "mt 16", false, 16, 3, 15},
      {"lowered to 3", "mt 3", false, 3, 2, 2},
      {"one thread", "mt 1", false, 1, 0, 0},
      {"more than there can be", "mt 40", false, 16, 0, 15},
      {"ended after the search", "mt 5", true, 5, 4, 0},
      {"again", nullptr, true, 5, 0, 0},
      {"below nothing, refused", "mt -2", false, 5, 0, 4},
      {"none", "mt 0", false, 0, 0, 0},
  };
  search_settings.ponder_enabled = false;
  const Board board = BoardOf(kKiwipete);
  for (const auto& [change, command, end_helpers, setting, helpers_before, helpers_after] :
       kSteps) {
    search_settings.stop_idle_helpers = end_helpers;
    if (command) RunCommand(ThreadsCommand, command);
    EXPECT_EQ(search_settings.thread_limit, setting) << change;
    EXPECT_EQ(helpers_alive, helpers_before) << change;
    SearchAfresh(board, 6);
    EXPECT_EQ(helpers_alive, helpers_after) << change;
    EXPECT_NE(FirstMove(BestLine()), kNoMove) << change;
  }
  RunCommand(ThreadsCommand, "mt 8");
  SearchAfresh(board, 6);
  StopHelperThreads();  // as a new game does
  EXPECT_EQ(helpers_alive, 0);
  SearchAfresh(board, 6);
  EXPECT_EQ(helpers_alive, 7);
  StopHelperThreads();
}

// A thread that waits long gives its processor away, or the threads that it waits for would not
// get one. A busy machine may hold up any one search; a thread that never gives way holds up
// every one, so the search has three tries to end on time.
TEST(HelperThreads, ManyOnTwoProcessorsStillStopOnTime) {
  cpu_set_t two;
  CPU_ZERO(&two);
  CPU_SET(0, &two);
  CPU_SET(1, &two);
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);  // the helpers inherit it
  search_settings.stop_idle_helpers = false;
  RunCommand(ThreadsCommand, "mt " + std::to_string(kMaxThreads));
  search_limits.fixed_search_time = kSecond;
  std::vector<double> times;
  while (times.size() < 3 && (times.empty() || times.back() >= 1.5)) {
    const auto start = std::chrono::steady_clock::now();
    SearchAfresh(BoardOf(kKiwipete), 0);
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  search_limits.fixed_search_time = 0;
  EXPECT_LT(times.back(), 1.5) << "seconds of the three tries: " << testing::PrintToString(times);
  EXPECT_GT(split_statistics.split_count, 0);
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
  search_settings.stop_idle_helpers = false;
  RunCommand(ThreadsCommand, "mt 3");
  const Board board = BoardOf(kKiwipete);
  SearchAfresh(board, 6);
  ASSERT_EQ(helpers_alive, 2);

  RunCommand(ThreadsCommand, "mt 8");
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
