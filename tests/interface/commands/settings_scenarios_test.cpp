// What the search and play settings do to the next game, through the real program.
#include <gmock/gmock.h>

#include <regex>
#include <sstream>

#include "support/program.h"

namespace {

// The values of the four search settings that the skill scales, as the personality listing
// shows them: check extension, null-move reduction, and the two reductions of late moves.
std::vector<std::string> ScaledSettings(const std::string& listing) {
  static const std::regex kRow(
      R"( +[1245]  (?:check extension|null-move reduction|LMR min reduction|LMR max reduction) +(\d+))");
  std::vector<std::string> values;
  std::istringstream lines(listing);
  std::smatch row;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, row, kRow)) values.push_back(row[1]);
  }
  return values;
}

TEST(SettingsScenarios, ANewGameGivesBackWhatTheSkillScaledDown) {
  const struct {
    const char* name;
    const char* lines;
    std::vector<std::string> expected;  // check extension, null move, LMR min, LMR max
  } kCases[] = {
      {"full skill", "", {"1", "3", "1", "2"}},
      {"half skill", "skill 50", {"0", "1", "0", "1"}},
      {"half skill, then a new game", "skill 50\nnew", {"1", "3", "1", "2"}},
      {"half skill in two games in a row", "skill 50\nnew\nskill 50", {"0", "1", "0", "1"}},
      {"a second change in one game is refused", "skill 50\nskill 20", {"0", "1", "0", "1"}},
  };
  for (const auto& [name, lines, expected] : kCases) {
    const std::string output = RunProgram(std::string(lines) + "\npersonality list\nquit\n");
    EXPECT_EQ(ScaledSettings(output), expected) << name << "\n" << output;
  }
}

}  // namespace
