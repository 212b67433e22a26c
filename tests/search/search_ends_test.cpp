// Searches that have to end whatever the settings. A check extension of more than a ply once let
// lines of checks run on to the ply limit: at two plies the limit's made-up score held the root
// at the edge of its widest window, and at five a four-ply search was too large to finish.
#include <gmock/gmock.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "support/program.h"
#include "support/xboard.h"

namespace {

using testing::ContainsRegex;

// Kills the program once the time is up, so that a search that never ends fails the test at once
// rather than holding up the run. The program's search would end in a fraction of a second.
class Deadline {
 public:
  Deadline(const Program& program, std::chrono::seconds time)
      : watcher_([this, pid = program.Pid(), time] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, time, [this] { return done_; })) kill(pid, SIGKILL);
        }) {}
  ~Deadline() {
    {
      const std::lock_guard guard(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    watcher_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watcher_;  // last, so that it starts when the rest is ready
};

constexpr std::chrono::seconds kGenerous(30);

// A script that once never ended, through an interface. With the two-ply extension Black's second
// iteration failed low at -32768 again and again, until the time rules gave up on it after three
// minutes; after "undo" the search of the same position has the table of the last one.
TEST(SearchEnds, ATwoPlyCheckExtensionStillMovesAtTheSetDepth) {
  TempDir folder;
  Xboard xboard(folder);
  const Deadline deadline(xboard.program(), kGenerous);
  xboard.Send("post\npersonality 1 2\nhash 1M\nsd 3\nsetboard k7/8/8/8/8/8/8/KQR5 w - - 0 1\nKb2");
  const std::string first = xboard.UpToMove();
  EXPECT_THAT(first, ContainsRegex("\t 3 +-?[0-9]+ "));  // the line of the third iteration
  EXPECT_THAT(first, ContainsRegex("move K[ab][78]\n"));
  xboard.Send("undo\ngo");
  EXPECT_THAT(xboard.UpToMove(), ContainsRegex("\t 3 .*\n(.*\n)*move K[ab][78]\n"));
  xboard.Quit();
}

// The same at the console, where piped input waits for the search and only the time ends it: in
// a second of search it gets past the second iteration, which had failed again and again.
TEST(SearchEnds, ATwoPlyCheckExtensionDeepensWithinATimeLimit) {
  TempDir folder;
  Program engine(folder);
  const Deadline deadline(engine, kGenerous);
  engine.Send("personality 1 2\nnoise 0\nst 1\nsetboard k7/8/8/8/8/8/1K6/1QR5 b - - 0 1\ngo\nquit");
  const std::string output = engine.Finish();
  // A search that fails again and again says so on every try: only the end is worth showing.
  const std::string end = output.substr(output.size() - std::min<std::size_t>(output.size(), 2000));
  EXPECT_EQ(engine.ExitStatus(), 0) << end;
  EXPECT_NE(output.find("Black(1): K"), std::string::npos) << end;
  EXPECT_LT(output.size(), 100'000u) << end;
  EXPECT_TRUE(std::regex_search(output, std::regex(" [3-9]-> "))) << end;  // beyond the second
}

// The second script's settings in a busy position: every check gave four plies more, and the
// fourth iteration ran on to the absolute time limit, with one thread or two.
TEST(SearchEnds, AFivePlyCheckExtensionFinishesItsIterations) {
  for (const char* threads : {"1", "2"}) {
    TempDir folder;
    Xboard xboard(folder);
    const Deadline deadline(xboard.program(), kGenerous);
    xboard.Send(std::string("post\npersonality 1 5\nmt ") + threads +
                "\nsd 6\nsetboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"
                "\ngo");
    EXPECT_THAT(xboard.UpToMove(), ContainsRegex("\t 6 .*\n(.*\n)*move ")) << threads;
    xboard.Quit();
  }
}

}  // namespace
