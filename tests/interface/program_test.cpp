#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "support/program.h"
#include "support/xboard.h"

namespace {

using testing::HasSubstr;
using testing::Not;

struct PipedCase {
  const char* name;
  const char* input;
  std::vector<const char*> expected;
};

// Input that could not interrupt a search never waits for one: the program ponders nothing, and
// the end of the input ends it.
TEST(Program, EndsWhenPipedInputEnds) {
  const PipedCase cases[] = {
      {"a move and quit", "st 1\ne4\nquit\n", {"Black(1): "}},
      {"a move and the end of input", "st 0.3\ne4\nd4\n", {"Black(1): ", "Black(2): "}},
      {"a move given to force", "force e4\nquit\n", {}},
      {"unknown words", "bogus\nhello\n", {": bogus\n", ": hello\n"}},
      {"analysis at a fixed depth",
       "sd 4\nanalyze\ne4\nexit\n",
       {"Analyze Mode", "analyze complete."}},
  };
  for (const PipedCase& test : cases) {
    const auto start = std::chrono::steady_clock::now();
    const std::string output = RunProgram(test.input);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << test.name;
    EXPECT_THAT(output, HasSubstr("Veskar v23.5 ZK")) << test.name;
    for (const char* line : test.expected) EXPECT_THAT(output, HasSubstr(line)) << test.name;
  }
}

// The first pass over the arguments, before the engine is prepared, takes only the directories
// and the log setting, whatever the other arguments happen to contain.
TEST(Program, RunsArgumentsOnceTheEngineIsReady) {
  TempDir folder;
  const std::string output =
      RunProgram(folder, "quit\n", {.arguments = {"c", "test=logic.epd", "mn=12"}});
  const std::size_t ready = output.find("EPD toolkit");
  ASSERT_NE(ready, std::string::npos) << output;
  EXPECT_EQ(Occurrences(output, "logic.epd does not exist"), 1) << output;
  EXPECT_GT(output.find("logic.epd does not exist"), ready) << output;
  EXPECT_THAT(output, HasSubstr("White(12): "));
  EXPECT_THAT(output, Not(HasSubstr("unknown command-line option")));
}

// "exit" ends the start-up file; the console takes over from there.
TEST(Program, StopsTheStartupFileAtExit) {
  TempDir folder;
  folder.Write(".veskarrc", "mn 5\nexit\nmn 9\n");
  const std::string output = RunProgram(folder, "quit\n");
  EXPECT_THAT(output, HasSubstr("White(5): "));
  EXPECT_THAT(output, Not(HasSubstr("(9)")));
}

// What a person at the console is told in answer to a command, and what is not said.
TEST(Program, AnswersCommandsAtTheConsole) {
  const struct {
    const char* input;
    const char* said;
    const char* not_said;
  } kCases[] = {
      // A new game ends the helper threads whenever there may be some, woken or not.
      {"mt 2\nnew\nquit\n", "parallel threads terminated.", nullptr},
      {"new\nquit\n", "White(1): ", "parallel threads terminated."},
  };
  for (const auto& [input, said, not_said] : kCases) {
    const std::string output = RunProgram(input);
    if (said) {
      EXPECT_THAT(output, HasSubstr(said)) << input;
    }
    if (not_said) {
      EXPECT_THAT(output, Not(HasSubstr(not_said))) << input;
    }
  }
}

TEST(Program, AnswersTheFeatureNegotiation) {
  TempDir folder;
  Program program(folder);
  program.Send("xboard\nprotover 2");
  const std::string features = program.WaitFor("feature done=1\n");
  for (const char* feature :
       {"ping=1", "setboard=1", "san=1", "time=1", "draw=1", "sigint=0", "analyze=1",
        "myname=\"Veskar-23.5 ZK\"", "playother=1", "colors=0", "memory=1", "smp=1", "nps=0"}) {
    EXPECT_THAT(features, HasSubstr(feature));
  }
  program.Send("accepted ping\nrejected usermove\nprotover 4\nping 0");
  const std::string answers = program.WaitFor("pong 0\n");
  EXPECT_THAT(answers, HasSubstr("ERROR.  feature usermove rejected by xboard"));
  EXPECT_THAT(answers, HasSubstr("ERROR, bogus xboard protocol version received."));
  EXPECT_THAT(answers, Not(HasSubstr("Illegal move")));
}

// What an interface sends in a game: each move with the clocks before it, and "go" to start.
TEST(Program, PlaysAGameForAnInterface) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\nrandom\nlevel 40 1 0\npost\nhard\ntime 6000\notim 6000\ne4");
  const std::string first = xboard.Move();
  xboard.Sync();  // while it ponders, the answer comes at once
  xboard.Send("time 5900\notim 5900");
  xboard.Send("usage 0");
  xboard.Send(first == "e5" ? "Nf3" : "d4");
  xboard.Move();
  xboard.Send("undo\nundo\nremove");
  const std::string after_take_back = xboard.Sync();
  EXPECT_THAT(after_take_back, Not(HasSubstr("move ")));
  xboard.Send("force\ne4\ne5\nsetboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo");
  EXPECT_EQ(xboard.Move(), "Ra8#\n");
  const std::string result = xboard.WaitFor("1-0 {White mates}");
  EXPECT_THAT(result, Not(HasSubstr("Illegal")));
  xboard.Send("result 1-0 {White mates}\nnew\nquit");
  xboard.program().Finish();
  EXPECT_EQ(xboard.program().ExitStatus(), 0);
}

// Some interfaces keep the engine in force mode and send "go" after each of the opponent's moves.
TEST(Program, MovesWhenToldToGoAfterEachMove) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\nst 0.2\nforce\ne4\ngo");
  xboard.Move();
  xboard.Send("force\nNc3\ngo");
  xboard.Move();
  EXPECT_THAT(xboard.Sync(), Not(HasSubstr("llegal")));
}

// Draws by rule are claimed after the move that makes them, and the interface is told the result.
TEST(Program, ClaimsDrawsByRule) {
  struct Case {
    const char* name;
    const char* lines;
    const char* claim;
  };
  const Case cases[] = {
      {"repetition", "Nf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8",
       "1/2-1/2 {Drawn by 3-fold repetition}"},
      {"king and bishop", "setboard 4k3/8/8/8/8/8/3p4/4K2B w - - 0 1\nKxd2",
       "1/2-1/2 {Insufficient material}"},
  };
  for (const Case& test : cases) {
    TempDir folder;
    Xboard xboard(folder);
    xboard.Send("new\nforce");
    xboard.Send(test.lines);
    const std::string output = xboard.Sync();
    EXPECT_EQ(Occurrences(output, test.claim), 1) << test.name << output;
    EXPECT_THAT(output, Not(HasSubstr("llegal"))) << test.name;
  }
}

// Lines that arrive while the engine thinks of its own move.
TEST(Program, HandlesLinesInTheMiddleOfItsSearch) {
  struct Case {
    const char* name;
    const char* lines;
    bool moves;
    const char* done = "";  // what shows that the line was carried out
  };
  const Case cases[] = {
      {"ping", "ping 1", true},
      {"force", "force", false},
      {"result", "result 0-1 {White resigns}", false},
      {"new", "new", false, "tellicsnoalias set 1"},
      {"a thread count, which waits for the search to end", "mt 2", true,
       "xboard 'cores' option disabled"},
      {"move now", "?", true},
  };
  for (const Case& test : cases) {
    TempDir folder;
    Xboard xboard(folder);
    // With no noise threshold the first line comes at once, however slow the build.
    xboard.Send("new\npost\nnoise 0\nst 4\nforce\ne4\ngo");
    xboard.WaitFor("1. ... ");  // its thinking has begun
    xboard.Send(test.lines);
    const std::string before = xboard.Sync();
    EXPECT_EQ(Occurrences(before, "move "), test.moves ? 1 : 0) << test.name;
    EXPECT_THAT(before, HasSubstr(test.done)) << test.name;
    if (test.moves) {
      EXPECT_LT(before.find("move "), before.find("pong 1")) << test.name;
    }
    const std::string rest = xboard.Sync();
    EXPECT_THAT(rest, Not(HasSubstr("move "))) << test.name;
  }
}

// Every "ping" gets its "pong", number 0 too: at once while the engine ponders or analyses, after
// its move while it thinks, and when it waits.
TEST(Program, AnswersEveryPing) {
  struct Case {
    const char* name;
    const char* before;   // what the interface sends first
    const char* started;  // what shows that the state has begun
    bool moves_first;
  };
  const Case cases[] = {
      {"waiting", "force", "", false},
      {"pondering", "hard\nst 1\ne4", "move ", false},
      {"thinking", "st 1\nforce\ne4\ngo", "", true},  // a line after "go" meets the search
      {"analysing", "force\nanalyze", "1. ", false},
  };
  for (const Case& test : cases) {
    for (const char* number : {"0", "7"}) {
      TempDir folder;
      Xboard xboard(folder);
      xboard.Send(std::string("new\npost\n") + test.before);
      xboard.WaitFor(test.started);
      const auto sent = std::chrono::steady_clock::now();
      xboard.Send(std::string("ping ") + number);
      const std::string before = xboard.WaitFor(std::string("pong ") + number + "\n");
      EXPECT_EQ(Occurrences(before, "move "), test.moves_first ? 1 : 0) << test.name << number;
      if (!test.moves_first) {
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5)) << test.name;
      }
    }
  }
}

// The clocks that the interface reports are the engine's and its opponent's, whichever colour
// "go" gives the engine afterwards.
TEST(Program, TakesTheClocksAsTheEnginesAndTheOpponents) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\nlevel 0 10 0\neasy\ntime 150\notim 60000\ngo");
  const auto start = std::chrono::steady_clock::now();
  xboard.Move();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(Program, AnalysesForAnInterface) {
  TempDir folder;
  Xboard xboard(folder);
  xboard.Send("new\npost\nanalyze");
  xboard.WaitFor("1. e4");
  xboard.Send(".");
  xboard.WaitFor("stat01:");
  EXPECT_THAT(xboard.WaitFor("\n"), testing::ContainsRegex("^ [0-9]+ [0-9]+ [0-9]+ [0-9]+ 20\n"));
  xboard.Send("ping 3");
  xboard.WaitFor("pong 3\n");
  xboard.Send("e4");
  xboard.WaitFor("1. ... ");
  xboard.Send("undo");
  xboard.WaitFor("1. ");
  xboard.Send("exit");
  const std::string after = xboard.Sync();
  EXPECT_THAT(after, Not(HasSubstr("move ")));
  xboard.Send("quit");
  xboard.program().Finish();
  EXPECT_EQ(xboard.program().ExitStatus(), 0);
}

// At a terminal the engine ponders, and what is typed meanwhile is not lost.
TEST(Program, PlaysAPersonAtATerminal) {
  TempDir folder;
  Program program(folder, {.connection = Connection::kTerminal});
  program.Send("st 0.5");
  program.Send("e4");
  program.WaitFor("Black(1): ");
  program.WaitFor("[pondering]");
  program.Send("hint");
  program.WaitFor("Hint: ");
  program.Send("d4");
  program.WaitFor("Black(2): ");
  program.Send("draw");
  program.Send("Nc3");
  program.WaitFor("Draw declined.");
  program.WaitFor("Black(3): ");
  program.WaitFor("[pondering]");
  const std::string rest = program.Finish();  // the end of input while it ponders
  EXPECT_EQ(program.ExitStatus(), 0);
  EXPECT_THAT(rest, Not(HasSubstr("Illegal")));
}

// The engine says its moves through a program beside it, started directly with the move as its
// argument, with no shell between that could read anything into the text.
TEST(Program, SaysItsMovesThroughTheSpeakingProgram) {
  TempDir folder;
  folder.Write("speak", "#!/bin/sh\n{ printf '%s|' \"$@\"; echo; } > heard\nmv heard said\n");
  ASSERT_EQ(chmod(folder.Path("speak").c_str(), 0700), 0);
  RunProgram(folder, "speech on\nsd 2\ne4\nquit\n");
  // The speaking program may still be at work when the engine has ended.
  for (int wait = 0; wait < 50 && !folder.Has("said"); ++wait) usleep(100'000);
  ASSERT_TRUE(folder.Has("said"));
  EXPECT_THAT(folder.Read("said"), testing::MatchesRegex("[a-hNBRQKOx1-8+#=-]+\\|\n"));
}

// The lines as a terminal shows them: a carriage return goes back to the start of the line, and
// what follows is written over what was there.
std::vector<std::string> Screen(const std::string& output) {
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (const char character : output) {
    std::string& line = lines.back();
    if (character == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (character == '\r') {
      column = 0;
    } else if (character != '\a') {
      if (column < line.size()) {
        line[column] = character;
      } else {
        line += character;
      }
      ++column;
    }
  }
  return lines;
}

// The status line that a search keeps rewriting leaves nothing behind in the shorter lines that
// take its place.
TEST(Program, LeavesNoTraceOfItsStatusLine) {
  TempDir folder;
  Program program(folder, {.connection = Connection::kTerminal});
  program.Send("st 1\ne4");
  std::string output = program.WaitFor("Black(1): ");
  output += program.WaitFor(" [pondering]");
  output += program.WaitFor("nps)");  // the status line of the ponder search
  program.Send("hint");
  output += program.WaitFor("Hint: ");
  program.Send("quit");
  program.Finish();
  const std::regex statistics(
      "^ +time=[0-9.:]+  mat=-?[0-9]+  n=[0-9]+  fh=[0-9]+%  nps=[0-9.]+[KM]?$");
  const std::regex prediction("^White\\(2\\): \\S+ \\[pondering\\]$");
  int matched = 0;
  for (std::string line : Screen(output)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.find("time=") != std::string::npos && line.find("mat=") != std::string::npos) {
      EXPECT_TRUE(std::regex_match(line, statistics)) << line;
      ++matched;
    }
    if (line.starts_with("White(2): hint")) {
      EXPECT_EQ(line, "White(2): hint");
      ++matched;
    }
    if (line.find("[pondering]") != std::string::npos) {
      EXPECT_TRUE(std::regex_match(line, prediction)) << line;
      ++matched;
    }
  }
  EXPECT_EQ(matched, 3) << output;
}

// The move it pondered on arrives: the ponder search goes on as the search for the reply.
TEST(Program, GoesOnFromAGuessedMove) {
  TempDir folder;
  Program program(folder, {.connection = Connection::kTerminal});
  program.Send("st 0.5\ne4");
  program.WaitFor("Black(1): ");
  program.WaitFor("White(2): ");
  const std::string guess = program.WaitFor(" [pondering]");
  program.Send(guess.substr(0, guess.find(' ')));
  program.WaitFor("predicted move made.");
  program.WaitFor("Black(2): ");
  program.Send("quit");
  program.Finish();
  EXPECT_EQ(program.ExitStatus(), 0);
}

TEST(Program, EndsWhenInputEndsDuringAnalysis) {
  TempDir folder;
  Program program(folder, {.connection = Connection::kTerminal});
  program.Send("analyze");
  program.WaitFor("Analyze Mode");
  program.Finish();
  EXPECT_EQ(program.ExitStatus(), 0);
}

// An installed program reads the help file of its prefix when the current folder has none; one in
// the current folder comes first.
TEST(Program, FindsTheHelpFileInstalledWithIt) {
  namespace fs = std::filesystem;
  const TempDir prefix;
  fs::create_directories(prefix.Path("bin"));
  fs::copy_file(VESKAR_PROGRAM, prefix.Path("bin/veskar"));
  const struct {
    const char* name;
    const char* installed;  // nullptr for none
    const char* local;
    const char* expected;
  } kCases[] = {
      {"installed only", "installed help\n<end>\n", nullptr, "installed help\n"},
      {"both", "installed help\n<end>\n", "local help\n<end>\n", "local help\n"},
      {"neither", nullptr, nullptr, "Unable to open \"veskar.hlp\" -- help unavailable"},
  };
  for (const auto& test : kCases) {
    fs::remove(prefix.Path("share/veskar/veskar.hlp"));
    if (test.installed) prefix.Write("share/veskar/veskar.hlp", test.installed);
    const TempDir play;
    if (test.local) play.Write("veskar.hlp", test.local);
    const std::string output =
        RunProgram(play, "help\nquit\n", {.executable = prefix.Path("bin/veskar")});
    EXPECT_THAT(output, HasSubstr(test.expected)) << test.name;
  }
}

}  // namespace
