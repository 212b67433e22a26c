#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "support/files.h"

namespace {

using testing::HasSubstr;
using testing::Not;

bool Installed(const char* path) { return std::filesystem::exists(path); }

// A whole game under the real interface, against another engine, ten seconds each, pondering.
TEST(XboardMatch, PlaysAWholeGameWithoutFault) {
  if (!Installed("/usr/games/xboard") || !Installed("/usr/games/fairymax") ||
      !Installed("/usr/bin/xvfb-run")) {
    GTEST_SKIP() << "xboard, fairymax or xvfb-run is not installed";
  }
  TempDir folder;
  folder.Write(".veskarrc", "");
  const std::string command =
      "cd " + folder.Path() + " && PATH=$PATH:/usr/games timeout 200 xvfb-run -a " +
      "/usr/games/xboard -fcp '" + VESKAR_PROGRAM + "' -fd . -scp fairymax -mg 1 -tc 0:10 " +
      "-inc 0 -ponder -sgf games.pgn -debug > xboard.out 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << folder.Read("xboard.out");
  const std::string games = folder.Read("games.pgn");
  EXPECT_THAT(games, testing::ContainsRegex("\\[Result \"(1-0|0-1|1/2-1/2)\"\\]"));
  EXPECT_THAT(games, Not(HasSubstr("time forfeit")));
  EXPECT_THAT(games, Not(HasSubstr("llegal")));
  EXPECT_THAT(games, Not(HasSubstr("False")));
  const std::string debug = folder.Read("xboard.debug");
  EXPECT_THAT(debug, Not(testing::ContainsRegex("<first : (Illegal|Error)")));
}

}  // namespace
