// Positions as interfaces, libraries and test suites write them, and what the program makes of
// them: the position it sets up, the move numbers and the operations it reads.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/program.h"
#include "support/xboard.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A set-up the engine refuses leaves the old position on the board; a move from there is one the
// interface forfeits as illegal. So the interface is told, and gets no move until it gives a
// position or a new game.
TEST(SetUps, AnInterfaceGetsNoMoveFromAPositionThatWasRefused) {
  const struct {
    const char* name;
    const char* refused;
    const char* then;
    const char* move;  // the move that comes after `then`
  } kCases[] = {
      {"a castling right without its rook, then a position",
       "setboard 4k3/8/8/8/8/8/6PP/4K2N w K - 0 1",
       "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo", "move Ra8#\n"},
      {"no kings, then a new game", "setboard 8/8/8/8/8/8/8/8 w - - 0 1",
       "new\nforce\nsd 2\ne4\ngo", "move "},
      {"an edited board without kings, then a position", "edit\n#\n.",
       "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\ngo", "move Ra8#\n"},
      {"no kings, then a game read", "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "read mate.pgn\ngo",
       "move Qxf7#\n"},
  };
  for (const auto& test : kCases) {
    const TempDir folder;
    folder.Write("mate.pgn", "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 *\n");
    Xboard xboard(folder);
    xboard.Send(std::string("new\nforce\n") + test.refused + "\ngo\nplayother");
    const std::string refused = xboard.Sync();
    EXPECT_THAT(refused, HasSubstr("tellusererror Illegal position\n")) << test.name;
    EXPECT_THAT(refused, Not(HasSubstr("move "))) << test.name;
    xboard.Send(test.then);
    EXPECT_THAT(xboard.UpToMove(), HasSubstr(test.move)) << test.name;
    xboard.Quit();
  }
}

// At the console the refusal says why, and the game goes on from the position there was.
TEST(SetUps, TheConsoleKeepsItsPositionAfterARefusal) {
  const std::string output =
      RunProgram("sd 1\nsetboard 4k3/8/8/8/8/8/6PP/4K2N w K - 0 1\nsavepos\nquit\n");
  EXPECT_THAT(output, HasSubstr("Illegal position, the position is unchanged\n"));
  EXPECT_THAT(output, HasSubstr("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"));
  EXPECT_THAT(output, Not(HasSubstr("tellusererror")));
}

// What each source writes, and the position the engine must keep of it: xboard's set-up for each
// variant it is offered, a library's FEN with and without an en passant square that no pawn can
// take, and EPD with operations after the fields.
TEST(SetUps, TakesThePositionOfEveryFormThatIsSent) {
  const struct {
    const char* source;
    const char* text;
    const char* position;
  } kCases[] = {
      {"xboard, nocastle", "nkbrnqrb/pppppppp/8/8/8/8/PPPPPPPP/NKBRNQRB w - 0 1",
       "nkbrnqrb/pppppppp/8/8/8/8/PPPPPPPP/NKBRNQRB w - -"},
      {"xboard, nocastle with Black to move", "rqnkbbrn/pppppppp/8/8/8/8/PPPPPPPP/RQNKBBRN b - 0 1",
       "rqnkbbrn/pppppppp/8/8/8/8/PPPPPPPP/RQNKBBRN b - -"},
      {"xboard, normal", "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
       "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"library, a square no pawn can take",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -"},
      {"library, some rights", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 5 40",
       "r3k2r/8/8/8/8/8/8/R3K2R b Kq -"},
      {"EPD with operations",
       "r3k2r/8/8/8/8/8/8/R3K2R b Kq - bm Rg8; id \"n\"; c0 \"a; b\"; hmvc 5; fmvn 40;",
       "r3k2r/8/8/8/8/8/8/R3K2R b Kq -"},
  };
  for (const auto& test : kCases) {
    const std::string output =
        RunProgram(std::string("xboard\nforce\nsetboard ") + test.text + "\nsavepos\nquit\n");
    EXPECT_THAT(output, HasSubstr(std::string("setboard ") + test.position + "\n")) << test.source;
    EXPECT_THAT(output, Not(HasSubstr("bad"))) << test.source;
  }
}

// A record's move counters are the game's: the prompt and the game record number the moves from
// them. The engine answers each move, to a depth of one.
TEST(SetUps, AnEpdRecordGivesTheGameItsMoveNumber) {
  const struct {
    const char* record;
    const char* move;
    const char* prompt;
    const char* recorded;
  } kCases[] = {
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - hmvc 2; fmvn 30;", "Bc4",
       "White(30): ", "\n30. Bc4 "},
      {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 hmvc 0; fmvn 3;", "dxe3",
       "Black(3): ", "\n3... dxe3 "},
      {"4k3/8/8/8/8/8/3P4/4K3 w - - bm Kd2; id \"no counters\";", "Kf2", "White(1): ", "\n1. Kf2 "},
  };
  for (const auto& test : kCases) {
    const TempDir folder;
    folder.Write("r.epd", std::string(test.record) + "\n");
    const std::string output = RunProgram(
        folder, std::string("sd 1\nepdlrec r.epd 1\n") + test.move + "\nepddpgn\nquit\n");
    EXPECT_THAT(output, HasSubstr(std::string("set to 1.\nWhite(1): ") + test.prompt))
        << test.record;
    EXPECT_THAT(output, HasSubstr(test.recorded)) << test.record;
  }
}

// The names, comments and moves of a suite's operations stay apart, whatever words a quoted
// text holds.
TEST(SetUps, ATestSuiteReadsEachOperationWhole) {
  const std::string position = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - ";
  const struct {
    const char* operations;
    const char* name;
    const char* solution;
  } kCases[] = {
      {"bm Bb5 Bc4; id \"two best\"; c0 \"a comment; with semicolon\"; hmvc 2; fmvn 3;",
       "! two best ", "solution 1. Bb5  2. Bc4  \n"},
      {"bm Bb5; c0 \"I am id here\"; id \"x\";", "! x ", "solution 1. Bb5  \n"},
      {"am Ng5; c0 \"not the bm move\"; id \"avoid\";", "! avoid ", "solution 1. Ng5? \n"},
      {"id \"bm test\"; am Ng5;", "! bm test ", "solution 1. Ng5? \n"},
  };
  for (const auto& test : kCases) {
    const TempDir folder;
    folder.Write("suite.epd", position + test.operations + "\n");
    const std::string output = RunProgram(folder, "sd 1\ntest suite.epd\nquit\n");
    EXPECT_THAT(output, HasSubstr(test.name)) << test.operations;
    EXPECT_THAT(output, HasSubstr(test.solution)) << test.operations;
  }
}

}  // namespace
