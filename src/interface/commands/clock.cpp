#include "interface/commands/clock.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "interface/commands/arguments.h"
#include "interface/commands/execute.h"
#include "search/time_control.h"

namespace {

constexpr int kMostMoves = kSuddenDeathMoves - 1;

// What the interface said, for the turn at which it said it: a clock of an earlier turn, or of an
// earlier game, is out of date.
std::optional<int> reported_engine_clock;
std::optional<int> reported_opponent_clock;
int reported_turn = -1;

void ReportClock(std::optional<int>& report, int time) {
  if (reported_turn != HistoryIndex()) reported_engine_clock = reported_opponent_clock = {};
  reported_turn = HistoryIndex();
  report = time;
  PlaceReportedClocks();
}

constexpr bool IsSuddenDeathWord(const std::string& word) { return word == "sd"; }

void LogClock(const char* owner, Centiseconds time) {
  Log("time remaining: %s (%s).\n", FormatElapsed(time).c_str(), owner);
}

// Minutes, or minutes:seconds, as centiseconds.
std::optional<int> ParseMinutesAndSeconds(const std::string& text) {
  const std::size_t colon = text.find(':');
  const auto minutes = IntInRange(text.substr(0, colon), 0, kLongestMinutes, "the minutes");
  if (!minutes) return std::nullopt;
  int seconds = 0;
  if (colon != std::string::npos) {
    const auto extra = IntInRange(text.substr(colon + 1), 0, kLongestSeconds, "the seconds");
    if (!extra) return std::nullopt;
    seconds = *extra;
  }
  const std::int64_t time = (std::int64_t{*minutes} * 60 + seconds) * kSecond;
  if (time > kLongestCentiseconds) {
    EmitMessage(kShowAlways, "ERROR.  a time control may last %d minutes at most.\n",
                kLongestMinutes);
    return std::nullopt;
  }
  return int(time);
}

void StartBothClocks() {
  clock_remaining = {control_time, control_time};
  moves_to_control = {control_moves, control_moves};
}

// The transposition table is given two bytes for every node that a move will search, one 16-byte
// entry for eight nodes: the quiescence nodes, many of them, are never stored. The nodes are
// counted in whole groups of sixteen, two entries to a group.
constexpr std::int64_t kNodesPerGroup = 16;
constexpr std::int64_t kBytesPerGroup = 32;

// Sizes the tables for the time that a move of this control will take: the transposition table
// for the nodes that the adaptive rate gives, within its bounds, and the pawn table in proportion.
void SizeTablesForControl(SmpBlock& block) {
  PlanMoveTime(SearchPurpose::kMove);
  const std::int64_t seconds = time_limits.target_time / kSecond;
  std::int64_t hash = seconds * adaptive_nps / kNodesPerGroup * kBytesPerGroup;
  EmitMessage(kShowGeneral, "optimal=%lld\n", static_cast<long long>(hash));
  hash = std::max<std::int64_t>(hash, adaptive_hash_min);
  hash = std::min<std::int64_t>(hash, adaptive_hash_max);
  command_line = Format("hash=%lld\n", static_cast<long long>(hash));
  ExecuteCommand(block);

  const double least = double(adaptive_pawn_hash_min), most = double(adaptive_pawn_hash_max);
  double share = 0;
  if (adaptive_hash_max > adaptive_hash_min) {
    share = double(hash - std::int64_t(adaptive_hash_min)) /
            double(adaptive_hash_max - adaptive_hash_min);
  }
  const auto pawn_hash = std::max<std::int64_t>(std::int64_t(least + share * (most - least)),
                                                std::int64_t(adaptive_pawn_hash_min));
  command_line = Format("hashp=%lld\n", static_cast<long long>(pawn_hash));
  ExecuteCommand(block);
}

// The log takes the clocks that an interface reports only while a move is planned a second or
// more, as it takes the board after a move only for a search of over three seconds: in a fast game
// the log would be mostly clock lines.
constexpr Centiseconds kShortestLoggedTarget = kSecond;

// A clock as the interface reports it, in hundredths of a second: kept for this turn, and logged.
std::optional<int> ReportedClock(const char* usage, std::optional<int>& report, const char* owner,
                                 Side side) {
  if (arg_words.size() < 2) {
    PrintUsage(usage);
    return std::nullopt;
  }
  const auto time = IntInRange(arg_words[1], -kLongestCentiseconds, kLongestCentiseconds, "time");
  if (!time) return std::nullopt;
  ReportClock(report, *time);
  if (time_limits.target_time >= kShortestLoggedTarget) LogClock(owner, clock_remaining[side]);
  return time;
}

struct Control {
  int moves = 60;
  int time = 30 * kMinute;
};

// A control from the words "moves minutes", or "sd minutes".
std::optional<Control> ReadConsoleControl(const std::string& moves, const std::string& minutes) {
  Control control{kSuddenDeathMoves, 0};
  if (!IsSuddenDeathWord(moves)) {
    const auto given = IntInRange(moves, 1, kMostMoves, "the number of moves");
    if (!given) return std::nullopt;
    control.moves = *given;
  }
  const auto time = IntInRange(minutes, 0, kLongestMinutes, "the minutes");
  if (!time) return std::nullopt;
  control.time = *time * kMinute;
  return control;
}

// A whole console time setting: "moves minutes", then the same for the later controls, then
// the increment in seconds, where "sd" for the moves means the rest of the game.
struct ConsoleControls {
  Control primary;
  Control secondary;
  SuddenDeath state = SuddenDeath::kNever;
  int increment = 0;
};

std::optional<ConsoleControls> ReadConsoleControls() {
  const int words = arg_words.size();
  ConsoleControls controls;
  if (words >= 2 && IsSuddenDeathWord(arg_words[1])) {
    controls.primary.moves = kSuddenDeathMoves;
    controls.state = SuddenDeath::kNow;
  }
  if (words >= 3) {
    const auto given = ReadConsoleControl(arg_words[1], arg_words[2]);
    if (!given) return std::nullopt;
    controls.primary = *given;
  }
  controls.secondary = controls.primary;
  if (words >= 5) {
    const auto given = ReadConsoleControl(arg_words[3], arg_words[4]);
    if (!given) return std::nullopt;
    controls.secondary = *given;
    if (IsSuddenDeathWord(arg_words[3])) controls.state = SuddenDeath::kAfterControl;
  }
  if (words >= 6) {
    const auto seconds = IntInRange(arg_words[5], 0, kLongestSeconds, "the increment");
    if (!seconds) return std::nullopt;
    controls.increment = *seconds * kSecond;
  }
  return controls;
}

std::string ControlTimeText(int time, ControlUnits units) {
  switch (units) {
    case ControlUnits::kMinutes:
      return Format("%d minutes", time / kMinute);
    case ControlUnits::kSeconds:
      return Format("%d seconds", time / kSecond);
    case ControlUnits::kMinutesAndSeconds:
      return Format("%d minutes %d seconds", time / kMinute, time % kMinute / kSecond);
  }
  return {};
}

// Everything is read before anything changes, so that a wrong word changes nothing.
CommandResult ConsoleTime() {
  if (SearchActive()) return CommandResult::kBusy;
  const std::optional<ConsoleControls> controls = ReadConsoleControls();
  if (!controls) return CommandResult::kDone;
  control_moves = controls->primary.moves;
  control_time = controls->primary.time;
  later_control_moves = controls->secondary.moves;
  later_control_time = controls->secondary.time;
  time_increment = controls->increment;
  sudden_death_state = controls->state;
  StartBothClocks();
  surplus_time = control_time / 6;
  AnnounceTimeControl(ControlUnits::kMinutes);
  return CommandResult::kDone;
}

void ShowSideClock(Side side) {
  EmitMessage(kShowGeneral, "time remaining (%s): %s", side == kWhite ? "white" : "black",
              ClockText(clock_remaining[side]).c_str());
  if (sudden_death_state != SuddenDeath::kNow) {
    EmitMessage(kShowGeneral, "  (%d more moves)", moves_to_control[side]);
  }
  Print("\n");
}

}  // namespace

void AnnounceTimeControl(ControlUnits units) {
  // The display shows the seconds of a control by moves alone; one that ends in sudden death it
  // shows in whole minutes.
  const ControlUnits whole =
      units == ControlUnits::kMinutesAndSeconds ? ControlUnits::kMinutes : units;
  switch (sudden_death_state) {
    case SuddenDeath::kNever:
      EmitMessage(kShowGeneral, "%d moves/%s primary time control\n", control_moves,
                  ControlTimeText(control_time, units).c_str());
      EmitMessage(kShowGeneral, "%d moves/%s secondary time control\n", later_control_moves,
                  ControlTimeText(later_control_time, units).c_str());
      break;
    case SuddenDeath::kNow:
      EmitMessage(kShowGeneral, " game/%s primary time control\n",
                  ControlTimeText(control_time, whole).c_str());
      break;
    case SuddenDeath::kAfterControl:
      EmitMessage(kShowGeneral, "%d moves/%s primary time control\n", control_moves,
                  ControlTimeText(control_time, whole).c_str());
      EmitMessage(kShowGeneral, "game/%s secondary time control\n",
                  ControlTimeText(later_control_time, whole).c_str());
      break;
  }
  if (time_increment)
    EmitMessage(kShowGeneral, "increment %d seconds.\n", time_increment / kSecond);
}

void PlaceReportedClocks() {
  if (reported_turn != HistoryIndex()) return;
  if (reported_engine_clock) clock_remaining[own_side] = *reported_engine_clock;
  if (reported_opponent_clock) clock_remaining[Opponent(own_side)] = *reported_opponent_clock;
}

CommandResult LevelCommand(SmpBlock& block) {
  if (arg_words.size() < 4) return PrintUsage("level <nmoves> <stime> <inc>");
  const auto moves = IntInRange(arg_words[1], 0, kMostMoves, "the number of moves");
  if (!moves) return CommandResult::kDone;
  const auto time = ParseMinutesAndSeconds(arg_words[2]);
  if (!time) return CommandResult::kDone;
  const auto increment = IntInRange(arg_words[3], 0, kLongestSeconds, "the increment");
  if (!increment) return CommandResult::kDone;

  control_moves = *moves ? *moves : kSuddenDeathMoves;
  control_time = *time;
  time_increment = *increment * kSecond;
  sudden_death_state = *moves ? SuddenDeath::kNever : SuddenDeath::kNow;
  later_control_moves = control_moves;
  later_control_time = control_time;
  StartBothClocks();
  // To an interface a level and a fixed time are two kinds of time control, each replacing the
  // other. At the console a fixed time stays until it is changed.
  if (xboard_mode) fixed_search_time = 0;

  AnnounceTimeControl(ControlUnits::kSeconds);
  if (adaptive_nps) SizeTablesForControl(block);
  return CommandResult::kDone;
}

CommandResult TimeCommand(SmpBlock&) {
  if (!xboard_mode) return ConsoleTime();
  ReportedClock("time <time(unit=.01 secs))>", reported_engine_clock, "Veskar", own_side);
  return CommandResult::kDone;
}

CommandResult OtimeCommand(SmpBlock&) {
  const auto time = ReportedClock("otime <time(unit=.01 secs))>", reported_opponent_clock,
                                  "opponent", Opponent(own_side));
  if (!time) return CommandResult::kDone;
  // Shown whatever the display mask: the interface must see the claim.
  if (flag_enabled && xboard_mode && *time <= 0) {
    EmitMessage(kShowAlways, own_side == kWhite ? "1-0 {Black ran out of time}\n"
                                                : "0-1 {White ran out of time}\n");
  }
  return CommandResult::kDone;
}

CommandResult TimeleftCommand(SmpBlock&) {
  if (arg_words.size() < 3) return PrintUsage("timeleft <wtime> <btime>");
  const auto white = IntInRange(arg_words[1], -kLongestSeconds, kLongestSeconds, "wtime");
  const auto black = IntInRange(arg_words[2], -kLongestSeconds, kLongestSeconds, "btime");
  if (!white || !black) return CommandResult::kDone;
  clock_remaining[kWhite] = *white * kSecond;
  clock_remaining[kBlack] = *black * kSecond;
  LogClock("Veskar", clock_remaining[own_side]);
  LogClock("opponent", clock_remaining[Opponent(own_side)]);
  return CommandResult::kDone;
}

CommandResult SettcCommand(SmpBlock&) {
  if (SearchActive()) return CommandResult::kBusy;
  if (arg_words.size() < 5) return PrintUsage("settc <wmoves> <wtime> <bmoves> <btime>");
  const auto white_moves = IntInRange(arg_words[1], 1, kSuddenDeathMoves, "wmoves");
  const auto black_moves = IntInRange(arg_words[3], 1, kSuddenDeathMoves, "bmoves");
  if (!white_moves || !black_moves) return CommandResult::kDone;
  const int white_minutes = ParseClockText(arg_words[2]);
  const int black_minutes = ParseClockText(arg_words[4]);
  if (white_minutes > kLongestMinutes || black_minutes > kLongestMinutes) {
    EmitMessage(kShowAlways, "ERROR.  a clock may hold %d minutes at most.\n", kLongestMinutes);
    return CommandResult::kDone;
  }
  moves_to_control = {*black_moves, *white_moves};
  clock_remaining = {black_minutes * kMinute, white_minutes * kMinute};
  EmitMessage(kShowGeneral, "time remaining: %s (white).\n",
              FormatElapsed(clock_remaining[kWhite]).c_str());
  EmitMessage(kShowGeneral, "time remaining: %s (black).\n",
              FormatElapsed(clock_remaining[kBlack]).c_str());
  if (sudden_death_state == SuddenDeath::kNow) {
    EmitMessage(kShowGeneral, "Sudden-death time control in effect\n");
  } else {
    EmitMessage(kShowGeneral, "%d moves to next time control (white)\n", moves_to_control[kWhite]);
    EmitMessage(kShowGeneral, "%d moves to next time control (black)\n", moves_to_control[kBlack]);
  }
  return CommandResult::kDone;
}

CommandResult ClockCommand(SmpBlock&) {
  ShowSideClock(kWhite);
  ShowSideClock(kBlack);
  Print("\n");
  if (sudden_death_state == SuddenDeath::kNow) {
    EmitMessage(kShowGeneral, "Sudden-death time control in effect\n");
  }
  return CommandResult::kDone;
}

CommandResult FlagCommand(SmpBlock&) {
  if (arg_words.size() < 2) return PrintUsage("flag on|off");
  if (arg_words[1] == "on") flag_enabled = true;
  if (arg_words[1] == "off") flag_enabled = false;
  EmitMessage(kShowGeneral,
              flag_enabled ? "end game on time forfeits\n" : "ignore time forfeits\n");
  return CommandResult::kDone;
}

CommandResult OperatorCommand(SmpBlock&) {
  if (arg_words.size() < 2) return PrintUsage("operator <seconds>");
  const int seconds = ParseClockText(arg_words[1]);
  if (seconds > kLongestSeconds) {
    EmitMessage(kShowAlways, "ERROR.  at most %d seconds may be reserved.\n", kLongestSeconds);
    return CommandResult::kDone;
  }
  reserve_seconds = seconds * kSecond;
  EmitMessage(kShowGeneral, "reserving %d seconds per move for operator overhead.\n", seconds);
  return CommandResult::kDone;
}

CommandResult SurplusCommand(SmpBlock&) {
  if (arg_words.size() == 2) {
    const auto minutes = IntInRange(arg_words[1], 0, kLongestMinutes, "the surplus");
    if (!minutes) return CommandResult::kDone;
    surplus_time = *minutes * kMinute;
  }
  EmitMessage(kShowGeneral, "time surplus set to %s.\n", FormatElapsed(surplus_time).c_str());
  return CommandResult::kDone;
}

CommandResult TimebookCommand(SmpBlock&) {
  constexpr int kMostFactor = 500, kMostSpan = 30;
  if (arg_words.size() < 3) return PrintUsage("timebook <percentage> <move span>");
  const std::int64_t factor = ParseInteger(arg_words[1]);
  const std::int64_t span = ParseInteger(arg_words[2]);
  timebook_factor = int(factor);
  timebook_span = int(span);
  if (factor < 0 || factor > kMostFactor) {
    EmitMessage(kShowAlways, "ERROR, factor must be >= 0 and <= %d\n", kMostFactor);
    timebook_factor = 0;
  }
  if (span < 0 || span > kMostSpan) {
    EmitMessage(kShowAlways, "ERROR, span must be >= 0 and <= %d\n", kMostSpan);
    timebook_span = 0;
  }
  return CommandResult::kDone;
}

CommandResult UsageCommand(SmpBlock&) {
  constexpr int kMostChange = 50;
  if (arg_words.size() < 2) return PrintUsage("usage <percentage>");
  time_usage_percent =
      int(std::clamp<std::int64_t>(ParseInteger(arg_words[1]), -kMostChange, kMostChange));
  EmitMessage(kShowGeneral, "time usage up front set to %d percent increase/(-)decrease.\n",
              time_usage_percent);
  return CommandResult::kDone;
}

// It reads its answers on the main thread, which a running search needs for its own input, and
// charges both clocks, which the game in progress owns: a search must end first.
CommandResult TimeTestCommand(SmpBlock& block) {
  constexpr std::size_t kLongestAnswer = 127;
  if (SearchIsRunning()) return CommandResult::kBusy;
  for (;;) {
    PlanMoveTime(SearchPurpose::kMove);
    Print("time used? ");
    std::fflush(stdout);
    std::string answer;
    const InputResult input = WaitInputLine(answer);
    if (input == InputResult::kEndOfInput) {
      command_line = "end";
      return ExecuteCommand(block);
    }
    if (input != InputResult::kLine) continue;
    answer.resize(std::min(answer.size(), kLongestAnswer));
    const std::int64_t given = ParseInteger(answer);
    if (given < -kLongestCentiseconds || given > kLongestCentiseconds) {
      EmitMessage(kShowAlways, "ERROR.  a time must be from %d to %d.\n", -kLongestCentiseconds,
                  kLongestCentiseconds);
      continue;
    }
    const Centiseconds used = given ? given : Centiseconds{time_limits.target_time};
    ChargeMoveTime(used, kBlack);
    ChargeMoveTime(used, kWhite);
    command_line = "clock";
    ExecuteCommand(block);
    ++full_move_number;
    if (used < 0) return CommandResult::kDone;
  }
}
