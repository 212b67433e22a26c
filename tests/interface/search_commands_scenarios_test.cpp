// Commands that change who plays, how input is read, or the game itself, arriving line by line
// while the engine searches: its own move, a ponder search or an analysis. Whatever the line does,
// the search ends or goes on with a sound board, nothing moves for the wrong side, the next line is
// answered, and the program ends cleanly.
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// One line sent, after a pause, and what must and must not come of it.
struct Step {
  int delay = 0;            // milliseconds before the line is sent
  std::string line;         // "@guess" stands for the move the engine ponders on
  std::string await = {};   // output that must follow the line
  std::string forbid = {};  // nowhere in the output up to it
  int within = 0;           // milliseconds the awaited output may take; 0 for no bound
};

struct Case {
  const char* name;
  bool xboard;
  std::vector<Step> steps;
  Connection connection = Connection::kPipes;
  std::vector<std::pair<std::string, std::string>> files = {};  // name and text, in its folder
};

void Play(const Case& test) {
  const TempDir folder;
  for (const auto& [name, text] : test.files) folder.Write(name, text);
  Program program(folder, {.arguments = test.xboard ? std::vector<std::string>{"xboard"}
                                                    : std::vector<std::string>{},
                           .connection = test.connection});
  std::string guess;
  for (const Step& step : test.steps) {
    std::this_thread::sleep_for(std::chrono::milliseconds(step.delay));
    std::string line = step.line;
    if (const auto at = line.find("@guess"); at != std::string::npos) line.replace(at, 6, guess);
    if (!line.empty()) program.Send(line);
    if (step.await.empty()) continue;
    const std::string output =
        step.within ? program.WaitFor(step.await, std::chrono::milliseconds(step.within))
                    : program.WaitFor(step.await);
    if (!step.forbid.empty()) {
      EXPECT_THAT(output, Not(HasSubstr(step.forbid))) << test.name << ": " << line;
    }
    if (step.await == "\nHint: ") {
      guess = program.WaitFor("\n");
      guess.pop_back();
    }
  }
  const std::string rest = program.Finish();
  EXPECT_EQ(program.ExitStatus(), 0) << test.name << "\n" << rest;
}

// "playother" gives the engine the side not to move. A search for the side to move ends without a
// move; a ponder search already plays for the other side and goes on.
TEST(SearchCommandsScenarios, PlayOtherWhileTheEngineSearches) {
  const Case cases[] = {
      {"its own search, under an interface",
       true,
       {{0, "new\nst 2\ngo"},
        {500, "playother\nping 1", "pong 1", "move "},
        {0, "e2e4", "\nmove "},
        {0, "quit"}}},
      {"a predicted move, then playother",
       true,
       {{0, "new\nhard\npost\nst 1\ne2e4", "\nHint: "},
        {0, "@guess\nplayother\nping 1", "pong 1", "move "},
        {0, "quit"}}},
      {"a ponder search",
       true,
       {{0, "new\nhard\nst 0.3\ne2e4", "\nmove "},
        {500, "playother\nping 1", "pong 1", "move "},
        {0, "d2d4", "\nmove "},
        {0, "quit"}}},
      {"an analysis at the console",
       false,
       {{0, "analyze"},
        {300, "playother"},
        {300, "exit\nping 1", "pong 1", "1. ... "},
        {0, "quit"}}},
      {"an analysis under an interface",
       true,
       {{0, "new\npost\nanalyze"},
        {300, "playother"},
        {300, "exit\nping 1", "pong 1", "1. ... "},
        {0, "quit"}}},
  };
  for (const Case& test : cases) Play(test);
}

// Batch mode stops the polling of input, but a ponder search has nothing else to end it: it gives
// way to the command, and the line after it is read as ever.
TEST(SearchCommandsScenarios, BatchModeWhileTheEnginePonders) {
  const Step ponder = {0, "new\nhard\nst 0.3\ne2e4", "\nmove "};
  const Case cases[] = {
      {"then quit", true, {ponder, {1200, "batch on"}, {500, "quit"}}},
      {"then the end of input", true, {ponder, {1200, "batch on"}, {500, ""}}},
      {"then a ping and the opponent's move",
       true,
       {ponder,
        {1200, "batch on"},
        {500, "ping 1", "pong 1"},
        {0, "d2d4", "\nmove "},
        {0, "quit"}}},
  };
  for (const Case& test : cases) Play(test);
}

// The interface names the variant of a new game before its first move: nothing is searched for
// the side to move, and the interface's move is answered.
TEST(SearchCommandsScenarios, VariantStartsNoSearch) {
  const Case test = {"variant nocastle",
                     true,
                     {{0, "protover 2", "feature done=1"},
                      {0, "new\nvariant nocastle\nlevel 40 0:05 0\ntime 500\notim 500\ne2e4",
                       "\nmove ", "unrecognized"},
                      {0, "ping 1", "pong 1"},
                      {0, "quit"}}};
  Play(test);
}

// A command refused while the engine thinks of its move says so: an interface in its own form, the
// console as ever. The search goes on, long enough for the line to meet it however slow the
// machine, and the engine moves when told to; its move may follow the refusal's line at once, so
// the wait for the refusal leaves that line's end to the wait for the move.
TEST(SearchCommandsScenarios, RefusedWhileTheEngineThinks) {
  const auto refused = [](const std::string& line) {
    return Case{line.c_str(),
                true,
                {{0, "new\nst 60\npost\ngo"},
                 {500, line, "Error (command not legal now): " + line, "move "},
                 {0, "?", "\nmove "},
                 {0, "quit"}}};
  };
  const std::string lines[] = {"setboard 8/8/8/8/8/8/8/K6k w - - 0 1", "undo", "remove", "wild 7",
                               "edit"};
  for (const std::string& line : lines) Play(refused(line));
  Play({"at the console",
        false,
        {{0, "st 60\ngo"},
         {500, "undo", "command not legal now.", "Error ("},
         {0, "?", "White(1): "},
         {0, "quit"}},
        Connection::kTerminal});
}

// The opponent's "resign" ends the game as a result does: a search for the engine's move ends
// without one, a ponder search ends, and nothing more is pondered ("." then finds no search).
TEST(SearchCommandsScenarios, ResignationEndsTheGame) {
  const Case cases[] = {
      {"its own search, under an interface",
       true,
       {{0, "new\nst 2\ngo"}, {500, "resign\nping 1", "pong 1", "move "}, {0, "quit"}}},
      {"a ponder search, under an interface",
       true,
       {{0, "new\nhard\nst 0.3\ne2e4", "\nmove "},
        {500, "resign\nping 1", "pong 1"},
        {300, ".", "stat01: 0 0 0 0 0"},
        {0, "quit"}}},
      {"its own search, at the console",
       false,
       {{0, "st 2\ngo"}, {500, "resign\nping 1", "pong 1", "time used"}, {0, "quit"}},
       Connection::kTerminal},
  };
  for (const Case& test : cases) Play(test);
}

// A line that would end the search ends only a search whose loop carries it out afterwards: a
// test suite or an annotation goes on to its next position, so there the line is refused.
TEST(SearchCommandsScenarios, RefusedWhileASuiteOrAnAnnotationSearches) {
  const std::pair<std::string, std::string> files[] = {
      {"suite.epd",
       "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; id \"a\";\n"
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4; id \"b\";\n"},
      {"games.pgn", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n"},
  };
  const std::vector<std::pair<std::string, std::string>> fixtures(std::begin(files),
                                                                  std::end(files));
  for (const char* work : {"test suite.epd", "annotate games.pgn wb 1-3 0 0.5"}) {
    for (const char* line : {"new", "force"}) {
      Play({work,
            true,
            {{0, std::string("st 1\n") + work},
             {500, line, std::string("Error (command not legal now): ") + line + "\n"},
             {0, "ping 1", "pong 1"},
             {0, "quit"}},
            Connection::kPipes,
            fixtures});
    }
  }
}

// A line that ends the search while the book searches among its moves ends the search that asked
// the book too, though the book then declines its moves, which all lose the queen here: the loop
// carries the line out at once. The book's search takes a tenth of a long move's time, and the
// lines come during it.
TEST(SearchCommandsScenarios, ALineEndsTheSearchThatAskedTheBook) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"games.pgn",
       "[Result \"1-0\"]\n1. e4 e5 2. Qh5 Nc6 3. Qxf7+ Kxf7 1-0\n"
       "[Result \"1-0\"]\n1. e4 e5 2. Qh5 Nc6 3. Qxe5+ Nxe5 1-0\n"}};
  const std::string book = "book.bin create games.pgn 20\nbook random 0\nst 300\n";
  const std::string moves = "new\nforce\ne4\ne5\nQh5\nNc6\ngo";
  const std::string position =
      "setboard r1bqkbnr/pppp1ppp/2n5/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 2 3\ngo";
  // The engine answers 1. e4 from this book and ponders on 2. Nf3, whose replies lose a knight.
  const std::vector<std::pair<std::string, std::string>> ponder_files = {
      {"games.pgn",
       "[Result \"0-1\"]\n1. e4 Nc6 2. Nf3 Nd4 0-1\n"
       "[Result \"0-1\"]\n1. e4 Nc6 2. Nf3 Ne5 0-1\n"}};
  constexpr int kPromptly = 20'000;
  const Case cases[] = {
      {"force under an interface",
       true,
       {{0, book + moves}, {500, "force\nping 1", "pong 1", "\nmove ", kPromptly}, {0, "quit"}},
       Connection::kPipes,
       files},
      {"new, then the interface's move",
       true,
       {{0, book + moves},
        {500, "new\nst 1\ne2e4", "\nmove ", "unrecognized", kPromptly},
        {0, "quit"}},
       Connection::kPipes,
       files},
      {"the opponent's move while the engine ponders",
       true,
       {{0, book + "new\nhard\ne2e4", "\nmove "},
        {2000, "d2d4\n?", "\nmove ", "", kPromptly},
        {0, "quit"}},
       Connection::kPipes,
       ponder_files},
      {"new at the console",
       false,
       {{0, book + position, "book moves {"},
        {500, "new", "White(1): ", "\nWhite(3): ", kPromptly},
        {0, "quit"}},
       Connection::kTerminal,
       files},
  };
  for (const Case& test : cases) Play(test);
}

}  // namespace
