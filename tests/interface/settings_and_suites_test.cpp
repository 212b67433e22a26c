// What the settings and the measurements leave to the game and to the next one, through the real
// program.
#include <gmock/gmock.h>

#include <unistd.h>

#include <regex>
#include <sstream>

#include "support/program.h"

namespace {

using ::testing::HasSubstr;

// Check extension, null-move reduction, the two late-move reductions and the skill, as the last
// personality listing of the output shows them.
std::vector<std::string> SkillTerms(const std::string& output) {
  static const std::regex kRow(
      R"( +(?:1|2|4|5|23)  (?:check extension|null-move reduction|LMR min reduction|LMR max reduction|skill level setting) +(\d+))");
  std::vector<std::string> values;
  std::istringstream lines(output);
  std::smatch row;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("search options") != std::string::npos) values.clear();
    if (std::regex_match(line, row, kRow)) values.push_back(row[1]);
  }
  return values;
}

// "skill" changes the game in which it is given; a personality, and what start-up was given, stay
// for every game.
TEST(SettingsAndSuites, ANewGameGivesBackOnlyWhatTheSkillChangedForOneGame) {
  const struct {
    const char* name;
    std::string personality;  // the default personality file, if any
    std::vector<std::string> arguments;
    const char* lines;
    std::vector<std::string> expected;  // check, null move, LMR min, LMR max, skill
  } kCases[] = {
      {"a skill of the default personality",
       "personality 23 50\n",
       {},
       "new",
       {"1", "3", "1", "2", "50"}},
      {"a skill set as a personality term",
       "",
       {},
       "personality 23 60\nnew",
       {"1", "3", "1", "2", "60"}},
      {"a reduction set after the skill",
       "",
       {},
       "skill 50\npersonality 2 2\nnew",
       {"1", "2", "1", "2", "100"}},
      {"a skill changed as a term after the skill",
       "",
       {},
       "skill 50\npersonality 23 70\nnew",
       {"1", "3", "1", "2", "70"}},
      {"a skill given at start-up", "", {"skill=50"}, "new\nnew", {"0", "1", "0", "1", "50"}},
      {"a skill for one game", "", {}, "skill 50\nnew", {"1", "3", "1", "2", "100"}},
  };
  for (const auto& [name, personality, arguments, lines, expected] : kCases) {
    const TempDir folder;
    if (!personality.empty()) folder.Write("veskar.vmt", personality);
    const std::string output = RunProgram(folder, std::string(lines) + "\npersonality list\nquit\n",
                                          {.arguments = arguments});
    EXPECT_EQ(SkillTerms(output), expected) << name << "\n" << output;
  }
}

// The benchmark searches to its depths whatever limit the game has, and leaves the limit to the
// game; the game before it keeps its record, and the next one has files of its own.
TEST(SettingsAndSuites, TheBenchmarkLeavesTheGameItsLimitAndItsRecord) {
  const TempDir folder;
  Program engine(folder);
  engine.Send("sn 1000");
  engine.Send("e4");
  engine.WaitFor("White(2): ");
  engine.Send("bench-3");
  EXPECT_THAT(engine.WaitFor("Total elapsed time"), HasSubstr("Total nodes: 52209752\n"));
  engine.Send("e4");
  const std::string search = engine.WaitFor("Black(1): ");
  std::smatch nodes;
  ASSERT_TRUE(std::regex_search(search, nodes, std::regex(R"( n=(\d+) )"))) << search;
  EXPECT_LT(std::stoll(nodes[1]), 5000) << search;
  engine.Finish();
  EXPECT_THAT(folder.Read("game.001"), ::testing::StartsWith("       e4\n"));
  EXPECT_THAT(folder.Read("game.002"), ::testing::StartsWith("       e4\n"));
}

// An EPD test of moves to avoid lists them with the mark of such moves, as the native form does.
TEST(SettingsAndSuites, AnEpdTestListsTheMovesToAvoidAsSuch) {
  const TempDir folder;
  folder.Write("t.epd",
               "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - am Rd8#; id \"avoid\";\n"
               "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"find\";\n");
  folder.Write("t.tst",
               "title avoid\nsetboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\nsolution Rd8#?\n"
               "title find\nsolution Rd8#\nend\n");
  for (const char* file : {"t.epd", "t.tst"}) {
    const std::string output = RunProgram(folder, std::string("sd 3\ntest ") + file + "\nquit\n");
    EXPECT_THAT(output, HasSubstr("solution 1. Rd8#? \n")) << file << "\n" << output;
    EXPECT_THAT(output, HasSubstr("solution 1. Rd8#  \n")) << file << "\n" << output;
    EXPECT_THAT(output, HasSubstr("number right......................           1")) << file;
  }
}

// A personality file that is a link to the game's own log or history file is not written: the
// game's record would be lost.
TEST(SettingsAndSuites, APersonalityIsNotSavedOverTheGamesOwnFiles) {
  for (const char* file : {"log.001", "game.001"}) {
    const TempDir folder;
    ASSERT_EQ(symlink(file, folder.Path("p.vmt").c_str()), 0);
    const std::string output = RunProgram(
        folder, "xboard\nforce\ne4\ne5\npersonality save p\nsavegame x.pgn\nundo\nhistory\nquit\n");
    EXPECT_THAT(output, HasSubstr("ERROR.  p.vmt is this game's log or game history file.\n"))
        << file;
    EXPECT_THAT(folder.Read("x.pgn"), HasSubstr("\n1. e4 e5 *\n")) << file;
    EXPECT_THAT(output, HasSubstr("  1  e4          ...\n")) << file << "\n" << output;
  }
}

// A position's name longer than the frame is shown whole rather than not at all.
TEST(SettingsAndSuites, AnEpdTestShowsALongNameWhole) {
  const TempDir folder;
  const std::string name(70, 'n');
  folder.Write("t.epd", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"" + name + "\";\n");
  EXPECT_THAT(RunProgram(folder, "sd 3\ntest t.epd\nquit\n"), HasSubstr("\n! " + name + " !\n"));
}

}  // namespace
