/*
 * Runs the display, line length, history, help and log commands and compares their output, or the
 * globals and files they change. Tests that need files make a TempDir and point the global
 * streams, file names or working directory into it before the command runs. The display mask is a
 * set of bits that decides which messages EmitMessage prints, and it carries over from one command
 * to the next.
 */
#include "interface/commands/display.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "board/game.h"
#include "common/history.h"
#include "common/output.h"
#include "common/settings.h"
#include "support/chess.h"
#include "support/commands.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;

TEST(DisplayCommand, SetsAndClearsTheClassesOfMessage) {
  // Each row changes the mask that the row before it left, starting from 0xcff. A name may be cut
  // short: bare "no" clears kShowTime and "t" sets it again. "nothing" keeps the two bits of
  // 0xc00, and an unknown name changes nothing.
  const struct {
    const char* line;
    int mask;
  } kCases[] = {
      {"display nogeneral", 0xcff & ~kShowGeneral},
      {"display general", 0xcff},
      {"display no", 0xcff & ~kShowTime},
      {"display t", 0xcff},
      {"display nomovenum", 0xcff & ~kShowMoveNumbers},
      {"display moves", 0xcff & ~kShowMoveNumbers},
      {"display nomoves", 0xcff & ~kShowMoveNumbers & ~kShowMoves},
      {"display everything", 0xfff},
      {"display nothing", 0xc00},
      {"display unknown", 0xc00},
  };
  for (const auto& [line, mask] : kCases) {
    RunCommand(DisplayCommand, line);
    EXPECT_EQ(display_settings.display_mask, mask) << line;
  }
}

TEST(DisplaySetting, FiltersEveryMessageButThoseThatAlwaysShow) {
  // A message is shown if it shares a bit with the mask, or if it is kShowAlways. 2095 has several
  // bits set, kShowTime among them, so that class alone lets it through, and an empty mask stops
  // it.
  const struct {
    int display, message;
    bool shown;
  } kCases[] = {
      {0xcff, kShowGeneral, true},  {0xcff & ~kShowGeneral, kShowGeneral, false},
      {0xc00, kShowGeneral, false}, {0xc00, kShowAlways, true},
      {0, kShowAlways, true},       {0, 2095, false},
      {kShowTime, 2095, true},      {0, kShowGeneral | kShowTime, false},
  };
  const int saved = display_settings.display_mask;
  for (const auto& [display, message, shown] : kCases) {
    display_settings.display_mask = display;
    testing::internal::CaptureStdout();
    EmitMessage(message, "seen\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), shown ? "seen\n" : "")
        << display << " " << message;
  }
  // The last row leaves the mask at 0, which would silence general messages in later tests.
  display_settings.display_mask = saved;
}

TEST(DisplayCommand, ListsTheClassesThatAreOn) {
  RunCommand(DisplayCommand, "display nothing");
  EXPECT_EQ(RunCommandOutput(DisplayCommand, "display *"), "");
  RunCommand(DisplayCommand, "display everything");
  const std::string listing = RunCommandOutput(DisplayCommand, "display *");
  // 0xfff has twelve bits, but the two of 0xc00 have no line of their own, as the empty listing
  // after "nothing" shows: 12 - 2 = 10.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 10);
  EXPECT_TRUE(listing.starts_with("display time for moves\ndisplay variation when it changes.\n"));
  EXPECT_THAT(RunCommandOutput(DisplayCommand, "display nogeneral"), "");
}

TEST(LineLength, KeepsAWidthThatAVariationFits) {
  for (const char* line : {"linelength 0", "linelength -5", "linelength 99999999999"}) {
    RunCommand(LineLengthCommand, line);
    EXPECT_EQ(display_settings.line_length, 80) << line;
  }
  RunCommand(LineLengthCommand, "linelength 60");
  EXPECT_EQ(RunCommandOutput(LineLengthCommand, "linelength"), "line length set to 60.\n");
}

TEST(HistoryCommand, ListsTheMovesOfTheGame) {
  const TempDir folder;
  game_files.game_stream = OpenFile(folder.Path("game.001"), "w+");
  StartGameFrom(StandardBoard());
  EXPECT_EQ(RunCommandOutput(HistoryCommand, "history"), "    white       black\n");
  for (const char* move : {"e4", "c5", "Nf3"}) PlayGameMove(MoveOf(GameBoard(), move));
  EXPECT_EQ(RunCommandOutput(HistoryCommand, "history"),
            "    white       black\n"
            "  1  e4          c5        \n"
            "  2  Nf3         ...\n");
}

TEST(HelpCommand, ShowsATopicAPageAtATime) {
  const TempDir folder;
  std::string topic = "<level>\n";
  for (int line = 1; line <= 30; ++line) topic += "line " + std::to_string(line) + "\n";
  folder.Write("veskar.hlp", "general help\n<end>\n" + topic + "<end>\nafter\n");
  // The help file is found in the working directory. Nothing below can hold if the change of
  // directory fails, hence ASSERT.
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  const std::string output = RunCommandOutput(HelpCommand, "help level");
  EXPECT_THAT(output, HasSubstr("line 23\n<return> for more...line 24\n"));
  EXPECT_THAT(output, HasSubstr("line 30\n"));
  EXPECT_THAT(output, testing::Not(HasSubstr("after")));
  EXPECT_EQ(RunCommandOutput(HelpCommand, "help"), "general help\n");
  EXPECT_EQ(RunCommandOutput(HelpCommand, "help foo"), "Sorry, no help available for \"foo\"\n");
}

TEST(LogCommand, ShowsTheLastLinesOfTheLog) {
  const TempDir folder;
  game_files.log_file_name = folder.Path("log.001");
  log_stream = OpenFile(game_files.log_file_name, "w");
  for (const char* line : {"one", "two", "three"}) Log("%s\n", line);
  EXPECT_EQ(RunCommandOutput(LogCommand, "log +2"), "two\nthree\n");
  // Asking for more lines than the log has gives all three, here written to the named file.
  RunCommand(LogCommand, "log +5 " + folder.Path("tail"));
  EXPECT_EQ(folder.Read("tail"), "one\ntwo\nthree\n");
  EXPECT_EQ(RunCommandOutput(LogCommand, "log x"), "ERROR.  \"x\" is not a number.\n");
  EXPECT_EQ(RunCommandOutput(LogCommand, "log +2x"), "ERROR.  \"+2x\" is not a number.\n");
}

TEST(LogCommand, StartsNewFilesThatKeepTheGameSoFar) {
  const TempDir folder;
  file_paths.logpath = folder.Path();
  game_files.game_stream = OpenFile(folder.Path("game.001"), "w+");
  // The counter numbers the next pair of files, giving game.002 and log.002.
  game_files.log_counter = 2;
  StartGameFrom(StandardBoard());
  for (const char* move : {"e4", "e5"}) PlayGameMove(MoveOf(GameBoard(), move));
  RunCommand(LogCommand, "log on");
  EXPECT_EQ(game_files.game_file_name, folder.Path("game.002"));
  EXPECT_TRUE(folder.Has("log.002"));
  // Read after the switch of files, so the moves must have been carried over from game.001.
  EXPECT_EQ(ReadHistoryRecord(0), "e4");
  EXPECT_EQ(ReadHistoryRecord(1), "e5");
}

}  // namespace
