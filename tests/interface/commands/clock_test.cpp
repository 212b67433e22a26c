/*
 * Passes whole command lines to the clock commands' handlers and checks time_control, clocks and
 * search_limits afterwards. Times are kept in hundredths of a second, whatever unit the command
 * takes. A number out of range either leaves the setting as it was or is replaced by one in range,
 * and the state rather than the result shows which. These globals outlive a test, so some tests
 * put the time control or running_search back.
 */
#include "interface/commands/clock.h"

#include <gmock/gmock.h>

#include "common/game_state.h"
#include "common/settings.h"
#include "interface/commands/display.h"
#include "interface/commands/execute.h"
#include "interface/commands/limits.h"
#include "interface/settings.h"
#include "search/clocks.h"
#include "search/settings.h"
#include "support/commands.h"
#include "support/searching.h"

namespace {

using testing::HasSubstr;

// A snapshot of time_control for comparing and printing. The rows below fill it by position, so
// the order of its members has to match them and CurrentControl.
struct Control {
  int moves, time, later_moves, later_time, increment;
  SuddenDeath state;
  bool operator==(const Control&) const = default;
};

Control CurrentControl() {
  return {time_control.control_moves,       time_control.control_time,
          time_control.later_control_moves, time_control.later_control_time,
          time_control.time_increment,      time_control.sudden_death_state};
}

void PrintTo(const Control& c, std::ostream* out) {
  *out << c.moves << " moves/" << c.time << ", then " << c.later_moves << "/" << c.later_time
       << " +" << c.increment << " state " << int(c.state);
}

TEST(ClockCommands, SetTheTimeControl) {
  const Control kUnchanged = CurrentControl();
  // "level 40 5 0" is 5 minutes, 5 * 60 * 100 = 30,000. "2:30" is 150 seconds, or 15,000, and
  // "1:30:00" is 5400 seconds, or 540,000. The increment is given in seconds, so 12 becomes 1200.
  // A sudden-death period is held as 1000 moves, and kAfterControl marks one that follows an
  // ordinary control.
  const struct {
    Handler handler;
    const char* line;
    Control control;
  } kCases[] = {
      {LevelCommand, "level 40 5 0", {40, 30'000, 40, 30'000, 0, SuddenDeath::kNever}},
      {LevelCommand, "level 0 2:30 12", {1000, 15'000, 1000, 15'000, 1200, SuddenDeath::kNow}},
      {LevelCommand, "level 40 1:30:00 0", {40, 540'000, 40, 540'000, 0, SuddenDeath::kNever}},
      {TimeCommand, "time", {60, 180'000, 60, 180'000, 0, SuddenDeath::kNever}},
      {TimeCommand, "time sd 30", {1000, 180'000, 1000, 180'000, 0, SuddenDeath::kNow}},
      {TimeCommand,
       "time 40 120 sd 30 5",
       {40, 720'000, 1000, 180'000, 500, SuddenDeath::kAfterControl}},
      // Numbers that would overflow the clocks or leave no move to a control change nothing.
      {LevelCommand, "level -5 5 0", kUnchanged},
      {LevelCommand, "level 40 1.5 0", kUnchanged},
      {LevelCommand, "level 40 -5 0", kUnchanged},
      {LevelCommand, "level 40 99999999999 0", kUnchanged},
      {LevelCommand, "level 40 5:99999999999 0", kUnchanged},
      {LevelCommand, "level 40 5 -3", kUnchanged},
      {TimeCommand, "time 0 30", kUnchanged},
      {TimeCommand, "time 40 30 20 -10", kUnchanged},
      {TimeCommand, "time 40 30 20 10 99999999999", kUnchanged},
  };
  for (const auto& [handler, line, control] : kCases) {
    const Control before = CurrentControl();
    EXPECT_EQ(RunCommand(handler, line), CommandResult::kDone) << line;
    EXPECT_EQ(CurrentControl(), control) << line;
    // An accepted control also sets the running clocks; one side is sampled for the time and the
    // other for the moves. A row that equals the starting control skips this.
    if (control != kUnchanged) {
      EXPECT_EQ(clocks.clock_remaining[kWhite], control.time) << line;
      EXPECT_EQ(clocks.moves_to_control[kBlack], control.moves) << line;
    }
    // Assigns the six fields back through references, so that kUnchanged stays the right answer
    // for the next refused row.
    std::tie(time_control.control_moves, time_control.control_time,
             time_control.later_control_moves, time_control.later_control_time,
             time_control.time_increment, time_control.sudden_death_state) =
        std::tie(before.moves, before.time, before.later_moves, before.later_time, before.increment,
                 before.state);
  }
}

TEST(ClockCommands, ReportTheControl) {
  EXPECT_THAT(RunCommandOutput(LevelCommand, "level 40 5 0"),
              HasSubstr("40 moves/300 seconds primary time control\n"));
  EXPECT_THAT(RunCommandOutput(TimeCommand, "time"),
              HasSubstr("60 moves/30 minutes primary time control\n"));
  EXPECT_THAT(RunCommandOutput(LevelCommand, "level 40"),
              HasSubstr("usage:  level <nmoves> <stime> <inc>"));
}

// "info" gives a sudden-death control in whole minutes, and its seconds where it has some.
TEST(ClockCommands, ShowTheControlsSecondsInTheInformation) {
  const struct {
    const char* level;
    const char* shown;
  } kCases[] = {
      {"level 0 0:10 0", " game/0 minutes 10 seconds primary time control\n"},
      {"level 0 30 70", " game/30 minutes primary time control\nincrement 70 seconds.\n"},
      {"level 0 2:30 0", " game/2 minutes 30 seconds primary time control\n"},
      {"level 40 0:10 0", "40 moves/0 minutes 10 seconds primary time control\n"},
  };
  for (const auto& [level, shown] : kCases) {
    RunCommand(LevelCommand, level);
    EXPECT_THAT(RunCommandOutput(InfoCommand, "info"), HasSubstr(shown)) << level;
  }
  // The last row leaves 40 moves to the control, while KeepTheirSettingsInRange expects 60 when it
  // runs later in the same process.
  RunCommand(LevelCommand, "level 60 30 0");
}

TEST(ClockCommands, SetTheLimitsOfASearch) {
  // The limits pile up from row to row, starting from none, and each row names all three. So "sd
  // 65" must keep depth 12, and "st nan" the 250 that came from 2.5 seconds. The node count
  // 5,000,000,000 is past the 32-bit maximum of 2,147,483,647, hence the wider type.
  const struct {
    Handler handler;
    const char* line;
    int time, depth;
    std::int64_t nodes;
  } kCases[] = {
      {SearchTimeCommand, "st 2.5", 250, 0, 0},
      {SearchTimeCommand, "st -1", 250, 0, 0},
      {SearchTimeCommand, "st 1e30", 250, 0, 0},
      {SearchTimeCommand, "st nan", 250, 0, 0},
      {SearchDepthCommand, "sd 12", 250, 12, 0},
      {SearchDepthCommand, "sd 65", 250, 12, 0},
      {SearchDepthCommand, "depth -1", 250, 12, 0},
      {SearchNodesCommand, "sn 5000000000", 250, 12, 5'000'000'000},
      {SearchNodesCommand, "sn -5", 250, 12, 5'000'000'000},
  };
  for (const auto& [handler, line, time, depth, nodes] : kCases) {
    RunCommand(handler, line);
    EXPECT_EQ(search_limits.fixed_search_time, time) << line;
    EXPECT_EQ(search_limits.fixed_search_depth, depth) << line;
    EXPECT_EQ(search_limits.fixed_search_nodes, nodes) << line;
  }
  EXPECT_FALSE(search_settings.ponder_enabled);
  EXPECT_THAT(RunCommandOutput(SearchTimeCommand, "st 2.5"),
              HasSubstr("search time set to 2.50.\n"));
}

TEST(ClockCommands, KeepTheirSettingsInRange) {
  RunCommand(UsageCommand, "usage 80");
  EXPECT_EQ(time_control.time_usage_percent, 50);
  RunCommand(UsageCommand, "usage -99999999999");
  EXPECT_EQ(time_control.time_usage_percent, -50);
  // Unlike usage, which is cut to 50 or -50, a percentage out of range here becomes 0, and the
  // valid span of 10 is kept.
  RunCommand(TimebookCommand, "timebook 600 10");
  EXPECT_EQ(time_control.timebook_factor, 0);
  EXPECT_EQ(time_control.timebook_span, 10);
  RunCommand(TimebookCommand, "timebook 4294967396 4294967306");  // 100 and 10 in 32 bits
  EXPECT_EQ(time_control.timebook_factor, 0);
  EXPECT_EQ(time_control.timebook_span, 0);
  RunCommand(SettcCommand, "settc 0 5 0 5");  // no move to the control would divide by zero
  EXPECT_EQ(clocks.moves_to_control[kWhite], 60);
}

TEST(ClockCommands, TellTheEnginesClockFromTheOpponents) {
  // In this mode "time" reports a clock in hundredths of a second instead of setting a control.
  display_settings.xboard_mode = true;
  game_state.own_side = kBlack;
  RunCommand(TimeCommand, "time 1234");
  RunCommand(OtimeCommand, "otime 5678");
  EXPECT_EQ(clocks.clock_remaining[kBlack], 1234);
  EXPECT_EQ(clocks.clock_remaining[kWhite], 5678);
  // "go" then gives the engine White.
  game_state.own_side = kWhite;
  // The report was for the engine's clock, not for a colour, so when the sides change within the
  // same turn 1234 goes to White and 5678 to Black.
  PlaceReportedClocks();
  EXPECT_EQ(clocks.clock_remaining[kWhite], 1234);
  EXPECT_EQ(clocks.clock_remaining[kBlack], 5678);
  // In a later turn the clocks are those that the game has charged since.
  ++game_state.full_move_number;
  clocks.clock_remaining = {100, 200};
  game_state.own_side = kBlack;
  PlaceReportedClocks();
  // Placing the old report again would give Black 1234.
  EXPECT_EQ(clocks.clock_remaining[kBlack], 100);
}

TEST(ClockCommands, ShowALossOnTimeToAnInterfaceWhateverTheDisplay) {
  display_settings.xboard_mode = true;
  interface_settings.flag_enabled = true;
  game_state.own_side = kWhite;
  display_settings.display_mask = 0xc00;  // as "display nothing" leaves it
  EXPECT_EQ(RunCommandOutput(OtimeCommand, "otime 0"), "1-0 {Black ran out of time}\n");
}

TEST(ClockCommands, AreRefusedWhileASearchRunsOnlyWhereTheyWouldDisturbIt) {
  running_search = Running(SearchKind::kOwnMove);
  // Outside xboard mode "time 40 5" is a time control, which is what has to be refused here. An
  // earlier test may have left the mode on.
  display_settings.xboard_mode = false;
  const Control before = CurrentControl();
  EXPECT_EQ(RunCommand(TimeCommand, "time 40 5"), CommandResult::kBusy);
  EXPECT_EQ(RunCommandLine(root_block, "settc 10 5 10 5"), CommandResult::kBusy);
  EXPECT_EQ(CurrentControl(), before);
  EXPECT_EQ(RunCommand(LevelCommand, "level 40 5 0"), CommandResult::kDone);
  running_search = {};
}

}  // namespace
