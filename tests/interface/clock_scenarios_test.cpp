// The clocks, the time controls and the search limits as a user or an interface meets them: what
// each command does to the search in progress, to the next move and to the next game.
#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"
#include "support/xboard.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Every log the program wrote in the folder, in order: the messages an interface does not see.
std::string Logs(const TempDir& folder) {
  std::string logs;
  for (int number = 1; number < 10; ++number) {
    const std::string name = "log.00" + std::to_string(number);
    if (folder.Has(name)) logs += folder.Read(name);
  }
  return logs;
}

// A help file whose general text runs to a second page.
std::string LongHelpFile() {
  std::string text;
  for (int line = 1; line <= 30; ++line)
    text += "general help, line " + std::to_string(line) + "\n";
  return text + "<end>\n";
}

// Help that waited for a key between its pages would hold up the search that read it: the search
// runs on the same thread, so it could neither stop in time nor play its move.
TEST(ClockScenarios, HelpDuringASearchComesInOnePiece) {
  for (const bool pondering : {false, true}) {
    TempDir folder;
    folder.Write("veskar.hlp", LongHelpFile());
    Xboard xboard(folder);
    std::string output;
    if (pondering) {
      xboard.Send("new\nhard\npost\nst 0.2\ngo");
      xboard.AwaitPondering();
      xboard.Send("help");
      output = xboard.Sync();
    } else {
      xboard.Send("new\nst 1\ngo\nhelp");
      output = xboard.UpToMove();
      output += xboard.Sync();
    }
    EXPECT_THAT(output, HasSubstr("general help, line 1\n")) << pondering;
    EXPECT_THAT(output, HasSubstr("general help, line 30\n")) << pondering;
    EXPECT_THAT(output, Not(HasSubstr("<return> for more..."))) << pondering;
    xboard.Quit();
  }
}

// The time test reads its times from the input and charges both clocks: during the engine's own
// search it is not legal, the search plays its move, and the clocks stay as they were.
TEST(ClockScenarios, TheTimeTestLeavesTheClocksOfASearchAlone) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\nlevel 0 5 0\ntime 30000\notim 30000\nst 0.5\ngo\ntt");
  xboard.UpToMove();
  xboard.Sync();
  xboard.Quit();
  const std::string logs = Logs(folder);
  EXPECT_THAT(logs, HasSubstr("Error (command not legal now): tt\n"));
  EXPECT_THAT(logs, Not(HasSubstr("time used? ")));
  EXPECT_THAT(logs, Not(HasSubstr("time remaining (white)")));
}

// An interface that keeps the clock flags a move that arrives at the limit itself, so under a
// fixed time the engine leaves room for its move; at the console the time is what was asked.
TEST(ClockScenarios, AFixedTimeLeavesTheInterfaceRoomForTheMove) {
  const struct {
    const char* name;
    bool xboard;
    const char* limit;
    const char* plan;
  } kCases[] = {
      {"a second to an interface", true, "st 1", "time limit 0.90 (+0.00) (0.90)"},
      {"ten seconds to an interface", true, "st 10", "time limit 9.50 (+0.00) (9.50)"},
      {"a tenth of a second to an interface", true, "st 0.1", "time limit 0.05 (+0.00) (0.05)"},
      {"a second at the console", false, "st 1", "time limit 1.00 (+0.00) (1.00)"},
  };
  for (const auto& test : kCases) {
    TempDir folder;
    if (test.xboard) {
      Xboard xboard(folder);
      xboard.Send(std::string("new\n") + test.limit + "\nforce\ne4\ngo\n?");
      xboard.UpToMove();
      xboard.Quit();
    } else {
      RunProgram(folder, std::string(test.limit) + "\ne4\nquit\n");
    }
    EXPECT_THAT(Logs(folder), HasSubstr(test.plan)) << test.name;
  }
}

// A clock with next to nothing on it still leaves the move a time, not a time below nothing.
TEST(ClockScenarios, ANearlyEmptyClockStillPlansATime) {
  for (const char* time : {"time 0", "time 10", "time 20"}) {
    TempDir folder;
    Xboard xboard(folder);
    xboard.Send(std::string("new\ncomputer\neasy\nlevel 0 0:05 0\n") + time + "\notim 500\ngo");
    xboard.UpToMove();
    xboard.Quit();
    EXPECT_THAT(Logs(folder), HasSubstr("time limit 0.01 (+0.00) (0.00)")) << time;
  }
}

// To an interface, "new" removes a depth limit and a fixed time, and "level" and "st" replace each
// other; a client sets the limits of each game and of each search anew. At the console the
// limits stay until they are changed.
TEST(ClockScenarios, AnInterfaceSetsTheLimitsOfEveryGameAfresh) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\nsd 3\ngo");
  xboard.UpToMove();
  // Analysis goes on until it is told to stop, deeper than the last game's limit.
  xboard.Send("new\nnoise 0\npost\nanalyze");
  xboard.WaitFor("\t 5 ");
  xboard.Send("exit");
  xboard.Sync();

  xboard.Send("new\nst 0.5\ngo");
  xboard.UpToMove();
  xboard.Send("new\ntime 6000\notim 6000\ngo");
  xboard.UpToMove();
  xboard.Send("new\nst 0.5\nlevel 0 1 0\ntime 6000\notim 6000\ngo");
  xboard.UpToMove();
  xboard.Quit();
  const std::string logs = Logs(folder);
  // After the game at a fixed time, the clocks decide: the minute left of the first control of
  // 60 moves, then the level's minute for the whole game, shared among the moves that full
  // material leaves.
  EXPECT_THAT(logs, HasSubstr("time limit 1.00 (+0.00) (6.00)"));
  EXPECT_THAT(logs, HasSubstr("time limit 1.76 (+0.00) (10.56)"));
}

TEST(ClockScenarios, AtTheConsoleTheLimitsStayAsSetUntilChanged) {
  const struct {
    const char* name;
    const char* input;
    const char* expected;
  } kCases[] = {
      // Piped input is not read during analysis: only the depth limit can end it.
      {"a depth limit outlives new", "sd 3\nnew\nanalyze\nexit\n", "analyze complete."},
      {"a fixed time outlives a level", "st 0.5\nlevel 0 1 0\nforce\ne4\ngo\n",
       "time limit 0.50 (+0.00) (0.50)"},
      {"a fixed time outlives new", "st 0.5\nnew\nforce\ne4\ngo\n",
       "time limit 0.50 (+0.00) (0.50)"},
      {"a word that is no time changes nothing", "st 0.5\nst abc\nforce\ne4\ngo\n",
       "time limit 0.50 (+0.00) (0.50)"},
      // Cut to none, it would be no fixed time at all, and the clock would give 30 s.
      {"a time below a centisecond is the shortest", "st 0.004\nforce\ne4\ngo\n",
       "time limit 0.01 (+0.00) (0.01)"},
  };
  for (const auto& test : kCases) {
    EXPECT_THAT(RunProgram(std::string(test.input) + "quit\n"), HasSubstr(test.expected))
        << test.name;
  }
}

// An interface takes every result line for the end of the game, so a game gets one.
TEST(ClockScenarios, AStalemateIsAnnouncedOnce) {
  constexpr const char* kStalemated = "setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send(std::string("new\n") + kStalemated + "\ngo");
  const std::string output = xboard.Sync();
  EXPECT_EQ(Occurrences(output, "1/2-1/2 {stalemate}"), 1) << output;

  const std::string console = RunProgram(std::string(kStalemated) + "\ngo\nquit\n");
  EXPECT_EQ(Occurrences(console, "1/2-1/2 {stalemate}"), 1) << console;
  EXPECT_THAT(console, HasSubstr("stalemate\n"));
}

// An interface's memory limit is divided between the tables, also beyond 2G; a size that the
// machine cannot give leaves the table as it was.
TEST(ClockScenarios, MemoryIsSharedOutInSixtyFourBits) {
  const struct {
    const char* name;
    const char* input;
    std::vector<const char*> shown;
  } kCases[] = {
      {"two tables",
       "memory 96\nhash\nhashp\n",
       {"hash table memory = 64M bytes", "pawn hash table memory = 32M bytes"}},
      {"one table",
       "memory 64\nhash\nhashp\n",
       {"hash table memory = 64M bytes", "pawn hash table memory = 512K bytes"}},
  };
  for (const auto& test : kCases) {
    const std::string output = RunProgram(std::string(test.input) + "quit\n");
    for (const char* text : test.shown) EXPECT_THAT(output, HasSubstr(text)) << test.name;
  }

  // Two gigabytes and more, where the address space holds only one: the size is read, the table
  // cannot be had, and the old one stays. The sanitizers reserve far more than that themselves.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const Launch small_machine = {
      .arguments = {"-c", std::string("ulimit -v 1048576 && exec ") + VESKAR_PROGRAM},
      .executable = "sh"};
  for (const char* megabytes : {"2048", "3072", "1000000"}) {
    const std::string output =
        RunProgram("memory " + std::string(megabytes) + "\nhash\nquit\n", small_machine);
    EXPECT_THAT(output, Not(HasSubstr("no size"))) << megabytes;
    EXPECT_THAT(output, HasSubstr("AlignedRemalloc() failed, not enough memory.\n")) << megabytes;
    EXPECT_THAT(output, HasSubstr("hash table memory = 8M bytes (512K entries).")) << megabytes;
  }
#endif
}

// With an estimated node rate a level sizes both tables for the time that it gives a move: 7.5
// seconds of 100K nodes are 1.4M bytes of entries, which the table holds as 1M; the pawn table
// takes the same share of its own bounds.
TEST(ClockScenarios, ALevelSizesTheTablesForTheTimeOfAMove) {
  const std::string output =
      RunProgram("adaptive 100K 64K 16M 16K 4M\nlevel 40 5 0\nhash\nhashp\nquit\n");
  EXPECT_THAT(output, HasSubstr("optimal=1433600\n"));
  EXPECT_EQ(Occurrences(output, "hash table memory = 1M bytes (64K entries)."), 2);
  EXPECT_EQ(Occurrences(output, "pawn hash table memory = 256K bytes (8K entries)."), 2);
}

// The tables cannot be resized under a search: a ponder search gives way to the limit, and the
// engine's own search refuses it aloud, where it used to be dropped without a word.
TEST(ClockScenarios, AMemoryLimitDuringASearchIsNotLost) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\nhard\npost\nst 0.2\ngo");
  xboard.AwaitPondering();
  xboard.Send("memory 96");
  EXPECT_THAT(xboard.Sync(), HasSubstr("Warning--  xboard 'memory' option disabled"));
  xboard.Send("force\nnew\nst 0.5\ngo\nmemory 128");
  xboard.UpToMove();
  xboard.Sync();
  xboard.Quit();
  const std::string logs = Logs(folder);
  EXPECT_THAT(logs, HasSubstr("hash table memory = 64M bytes"));
  EXPECT_THAT(logs, HasSubstr("Error (command not legal now): memory 128\n"));
  EXPECT_THAT(logs, Not(HasSubstr("hash table memory = 128M bytes")));
}

// The time, in centiseconds, of a thinking line: depth, score, time, nodes and the moves.
int ThinkingTime(const std::string& line) {
  int depth = 0, score = 0, time = -1;
  std::sscanf(line.c_str(), "%d %d %d", &depth, &score, &time);
  return time;
}

// A thread count given while the engine thinks ends the search, which then begins again with the
// new threads. The move is still due in the time that was left to it, so the new search goes on
// with the time already spent rather than with a clock of its own.
TEST(ClockScenarios, ASearchBegunAgainKeepsTheTimeOfTheMove) {
  TempDir folder;
  Xboard xboard(folder);
  // A long limit, and a depth that a slow build reaches well within it: the move must not come
  // before the thread count does.
  xboard.Send("new\nst 120\nnoise 0\npost\nforce\ne4\ngo");
  xboard.WaitFor("\t10 ");
  const int before = ThinkingTime("10 " + xboard.WaitFor("\n"));
  ASSERT_GE(before, 0);
  xboard.Send("cores 1");
  xboard.WaitFor("Warning--  xboard 'cores' option disabled\n");
  xboard.WaitFor("\t");
  const int after = ThinkingTime(xboard.WaitFor("\n"));
  xboard.Send("?");
  xboard.UpToMove();
  xboard.Quit();
  EXPECT_GE(after, before);
}

}  // namespace

namespace {

// An interface turns pondering off whenever its user asks, also while the engine thinks; the
// engine must not ponder after that move. Whether it ponders, its status line tells: an idle
// engine answers "." with zeros. A line waiting to be read when the move is made puts the ponder
// search off until it is read, so the status is asked for a few times.
bool PondersAfterItsMove(bool easy) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\nhard\nst 1\ngo\n.");
  xboard.WaitFor("stat01: ");  // the search has begun
  if (easy) xboard.Send("easy");
  xboard.UpToMove();
  bool pondered = false;
  for (int probe = 0; probe < 10 && !pondered; ++probe) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    xboard.Send(".");
    xboard.WaitFor("stat01: ");
    pondered = xboard.WaitFor("\n") != "0 0 0 0 0\n";
  }
  xboard.Quit();
  return pondered;
}

TEST(ClockScenarios, PonderingTurnedOffWhileTheEngineThinksStaysOff) {
  // Without a guess the engine does not ponder anyway: a short search on a busy machine may end
  // with a line too short to give one. So the case without "easy" shows first that it would.
  bool would_ponder = false;
  for (int attempt = 0; attempt < 3 && !would_ponder; ++attempt) {
    would_ponder = PondersAfterItsMove(false);
  }
  ASSERT_TRUE(would_ponder) << "the engine never pondered after its move";
  EXPECT_FALSE(PondersAfterItsMove(true));
}

}  // namespace
