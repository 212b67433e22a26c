// What lines do when they arrive while the engine ponders or thinks, driven through the real
// program as an interface drives it.
#include <gmock/gmock.h>

#include <chrono>
#include <regex>
#include <thread>

#include "support/program.h"

namespace {

// An interface's session in xboard mode with the thinking shown.
class Session {
 public:
  explicit Session(const TempDir& folder) : program_(folder, {.arguments = {"xboard"}}) {
    program_.Send("protover 2");
    program_.WaitFor("feature done=1");
  }

  void Send(const std::string& lines) { program_.Send(lines); }
  std::string WaitFor(const std::string& text) { return program_.WaitFor(text); }

  // Lets the engine move, and returns the move it then ponders on.
  std::string Guess() {
    program_.WaitFor("\nmove ");
    program_.WaitFor("\nHint: ");
    const std::string line = program_.WaitFor("\n");
    return line.substr(0, line.size() - 1);
  }

  // The search time of the running search as the status request reports it, in centiseconds,
  // after the lines sent with the request.
  int StatusTime(const std::string& lines = "") {
    program_.SendRaw(lines + ".\n");
    program_.WaitFor("stat01: ");
    const int time = std::stoi(program_.WaitFor(" "));
    program_.WaitFor("\n");
    return time;
  }

  // Waits until the running search has gone on for at least `centiseconds` by its own clock, and
  // returns the time it reports then.
  int SearchFor(int centiseconds) {
    for (;;) {
      const int reported = StatusTime();
      if (reported >= centiseconds) return reported;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  Program& program() { return program_; }

 private:
  Program program_;
};

// The times (third column) of the thinking lines in the text.
std::vector<int> ThinkingTimes(const std::string& text) {
  std::vector<int> times;
  const std::regex line(R"((^|\n)\s*\d+\s+-?\d+\s+(\d+)\s+\d+\s)");
  for (auto at = std::sregex_iterator(text.begin(), text.end(), line); at != std::sregex_iterator();
       ++at) {
    times.push_back(std::stoi((*at)[2]));
  }
  return times;
}

// A ponder hit turns the ponder search into the engine's own without starting its clock again: the
// time already pondered counts against the plan, so once the plan's time is spent the engine
// moves, and every line it still shows carries the whole search's time.
TEST(PonderScenarios, APonderHitKeepsTheTimeAlreadyPondered) {
  struct Case {
    const char* name;
    const char* control;
    int pondered;  // centiseconds, past the plan's time for the move
  };
  const Case cases[] = {
      {"a fixed time a move", "st 1", 200},
      {"a sudden-death game", "level 0 0:20 0", 200},
  };
  for (const Case& test : cases) {
    const TempDir folder;
    Session engine(folder);
    engine.Send(std::string("new\n") + test.control + "\npost\ngo");
    const std::string guess = engine.Guess();
    const int pondered = engine.SearchFor(test.pondered);
    // The request comes with the move, so the search that it asks about is the one the move
    // turned into the engine's own.
    EXPECT_GE(engine.StatusTime(guess + "\n"), pondered) << test.name;
    const std::string reply = engine.WaitFor("move ");
    for (const int time : ThinkingTimes(reply)) {
      EXPECT_GE(time, pondered) << test.name << "\n" << reply;
    }
    engine.Send("quit");
    engine.program().Finish();
    EXPECT_EQ(engine.program().ExitStatus(), 0) << test.name;
  }
}

// A line that arrives while the engine ponders on its guess after 1. Nf3 (or whatever it plays)
// is carried out at once, refused, or ends the ponder search; the game goes on from what it did.
TEST(PonderScenarios, LinesThatArriveWhileTheEnginePonders) {
  struct Case {
    const char* name;
    const char* line;    // "@other" is a legal move that is not the guess
    int engine_moves;    // before the answer to a ping sent after the line
    const char* shown;   // in the output before that answer
    const char* record;  // the game afterwards, as "history" lists it
  };
  const Case cases[] = {
      {"move now, which waits for the engine's own search", "?", 0, "", "...\n"},
      {"a text that is no move", "xyzzy", 0, "Illegal move: xyzzy\n", "...\n"},
      {"the hint", "hint", 0, "Hint: ", "...\n"},
      {"another move", "@other", 1, "", "2  "},
      {"force mode", "force", 0, "", "...\n"},
      {"a new game", "new", 0, "tellicsnoalias set 1", "    white       black\n"},
  };
  for (const Case& test : cases) {
    const TempDir folder;
    Session engine(folder);
    engine.Send("new\nst 1\npost\ngo");
    const std::string guess = engine.Guess();
    std::string line = test.line;
    if (line == "@other") line = guess == "a6" ? "h6" : "a6";
    engine.Send(line + "\nping 1");
    const std::string before = engine.WaitFor("pong 1\n");
    EXPECT_EQ(Occurrences(before, "move "), test.engine_moves) << test.name << "\n" << before;
    EXPECT_THAT(before, testing::HasSubstr(test.shown)) << test.name;
    engine.Send("force\nhistory\nping 2");
    const std::string record = engine.WaitFor("pong 2\n");
    EXPECT_THAT(record, testing::HasSubstr(test.record)) << test.name << "\n" << record;
    engine.Send("quit");
    engine.program().Finish();
    EXPECT_EQ(engine.program().ExitStatus(), 0) << test.name;
  }
}

}  // namespace
