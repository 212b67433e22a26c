// The EPD words in the states a user can be in, through the real program, and what they leave on
// disk.
#include <gmock/gmock.h>

#include <string>

#include "common/output.h"
#include "support/files.h"
#include "support/program.h"
#include "support/xboard.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kOwnFile = " is this game's log or game history file.\n";

// A word never writes over the log or the game-history file that the program keeps: the game
// record would be lost with it.
TEST(EPDScenarios, KeepTheProgramsOwnFiles) {
  const struct {
    const char* line;
    const char* file;
  } kCases[] = {
      {"epdspgn game.001", "game.001"},           {"epdapgn ./game.001", "./game.001"},
      {"epdpfdn suite.epd log.001", "log.001"},   {"epdpfga suite.epd game.001", "game.001"},
      {"epdbfix suite.epd game.001", "game.001"}, {"epdenum 1 suite.epd log.001", "log.001"},
  };
  for (const auto& [line, file] : kCases) {
    const TempDir folder;
    folder.Write("suite.epd", "4k3/8/8/8/8/8/8/R3K3 b Q - id one;\n");
    const std::string output = RunProgram(
        folder, std::string("xboard\nforce\ne4\n") + line + "\nhistory\nepddpgn\nquit\n");
    EXPECT_THAT(output, HasSubstr(std::string("ERROR.  ") + file + kOwnFile)) << line;
    EXPECT_THAT(output, HasSubstr("  1  e4 ")) << line;
    EXPECT_THAT(output, HasSubstr("\n1. e4 *\n")) << line;
    EXPECT_THAT(folder.Read("game.001"), testing::StartsWith("       e4\n")) << line;
  }
}

// The words show and list the position of the game as the commands before them left it.
TEST(EPDScenarios, FollowTheGameThroughEveryState) {
  const struct {
    const char* name;
    const char* lines;
    const char* expected;
  } kCases[] = {
      {"after setboard", "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\nepdshow",
       "4k3/8/8/8/8/8/8/R3K3 b Q -\n"},
      {"after flip", "flip\nepdshow", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -\n"},
      {"in xboard mode", "xboard\nepdshow",
       "\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"},
      {"after a move taken back",
       "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\nxboard\nforce\nKd7\nundo\nepdshow",
       "4k3/8/8/8/8/8/8/R3K3 b Q -\n"},
      {"in stalemate", "setboard 7k/5Q2/6K1/8/8/8/8/8 b - -\nepddsml", "No moves are available.\n"},
      {"mated", "setboard 7k/6Q1/6K1/8/8/8/8/8 b - -\nepddsml", "No moves are available.\n"},
      {"with Black first", "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\nxboard\nforce\nKd7\nepddpgn",
       "[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n\n1... Kd7 *\n"},
  };
  for (const auto& [name, lines, expected] : kCases) {
    const TempDir folder;
    EXPECT_THAT(RunProgram(folder, std::string(lines) + "\nquit\n"), HasSubstr(expected)) << name;
  }
}

// EPD files as other tools and editors write them: the words read every record that the file
// holds, and say which record they cannot read and why.
TEST(EPDScenarios, ReadFilesAsOtherToolsWriteThem) {
  constexpr const char* kPosition = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";
  const std::string record = std::string(kPosition) + " bm Ra8#; id \"mate\";";
  const struct {
    const char* form;
    std::string content;
    int line;  // the record's line
  } kCases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + record + "\n", 1},
      {"no ';' after the last operation", std::string(kPosition) + " bm Ra8#; id \"mate\"\n", 1},
      {"nor a final newline", std::string(kPosition) + " bm Ra8#; id \"mate\"", 1},
      {"line ends of another system and tabs",
       "4k3/8/8/8/8/8/8/4K3 w - - id \"one\";\r\n6k1/5ppp/8/8/8/8/5PPP/R5K1\tw\t-\t-\tbm Ra8#;\tid "
       "\"mate\";\r\n",
       2},
  };
  for (const auto& [form, content, line] : kCases) {
    const TempDir folder;
    folder.Write("suite.epd", content);
    const std::string output =
        RunProgram(folder, "epdlrec suite.epd " + std::to_string(line) +
                               "\nepdshow\nepdpfdn suite.epd out.epd\nepdscor suite.epd\nquit\n");
    EXPECT_THAT(output, HasSubstr(std::string(kPosition) + "\n")) << form << "\n" << output;
    EXPECT_THAT(output, Not(HasSubstr("EG fault"))) << form << "\n" << output;
    EXPECT_THAT(folder.Read("out.epd"), HasSubstr(record + "\n")) << form;
    EXPECT_THAT(output, HasSubstr(Format("total: %d\n", line))) << form;
  }

  const TempDir folder;
  folder.Write("long.epd", std::string(kPosition) + " c0 \"" + std::string(5000, 'x') + "\";\n");
  const std::string output =
      RunProgram(folder, "epdlrec long.epd 1\nepdpfdn long.epd out.epd\nquit\n");
  EXPECT_THAT(output, HasSubstr("Line 1 of long.epd is longer than 4095 characters")) << output;
  EXPECT_THAT(output, HasSubstr("Record 1 of long.epd is longer than 4095 characters")) << output;
}

// The analysis of a file searches the engine's own way: a line that would resize the tables or set
// up another position under the running search is refused, and the file is analysed to the end.
// In xboard mode the refusal is silent; a table resized would say first that the interface's
// memory option no longer holds.
TEST(EPDScenarios, AFileAnalysisRefusesWhatWouldChangeItsSearch) {
  constexpr const char* kResized = "Warning--  xboard 'memory' option disabled";
  const TempDir folder;
  folder.Write("suite.epd",
               "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - id one;\n");
  Xboard xboard(folder);
  xboard.Send("st 2\nepdpfga suite.epd out.epd");
  xboard.WaitFor("PFGA: EPD record: 1");
  xboard.Send("hash 1M\nsetboard 8/8/8/8/8/8/8/K6k w - -");
  const std::string during = xboard.Sync();
  EXPECT_THAT(during, testing::Not(HasSubstr(kResized)));
  xboard.Send("epdshow\nhash 1M");
  const std::string after = xboard.Sync();
  EXPECT_THAT(after, HasSubstr("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -"));
  EXPECT_THAT(after, HasSubstr(kResized));
  xboard.Quit();
  EXPECT_THAT(folder.Read("out.epd"), HasSubstr(" acd "));
}

}  // namespace
