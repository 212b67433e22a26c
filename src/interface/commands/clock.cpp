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
#include "interface/commands/settings.h"
#include "interface/ending.h"
#include "interface/settings.h"
#include "search/clocks.h"
#include "search/time_control.h"

namespace {

constexpr int kMostMoves = kSuddenDeathMoves - 1;

// What the interface said, for the turn at which it said it: a clock of an earlier turn, or of an
// earlier game, is out of date.
struct ReportedClocks {
  std::optional<int> engine_clock;
  std::optional<int> opponent_clock;
  int history_index = -1;  // HistoryIndex() when the interface said it
};
ReportedClocks reported;

void ReportClock(std::optional<int>& report, int time) {
  if (reported.history_index != HistoryIndex())
    reported.engine_clock = reported.opponent_clock = {};
  reported.history_index = HistoryIndex();
  report = time;
  PlaceReportedClocks();
}

constexpr bool IsSuddenDeathWord(const std::string& word) { return word == "sd"; }

void LogClock(const char* owner, Centiseconds time) {
  Log("time remaining: %s (%s).\n", FormatElapsed(time).c_str(), owner);
}

// A control's time, in minutes or as m:ss, in centiseconds. A text that holds anything else is
// refused whole, so that a slip such as "1.5" changes nothing.
std::optional<int> ParseControlTime(const std::string& text) {
  constexpr int kSecondsToAMinute = 60;
  const std::optional<int> given = ParseClockText(text);
  if (!given) return std::nullopt;
  const bool has_seconds = ContainsText(text, ":");
  const std::int64_t seconds = std::int64_t{*given} * (has_seconds ? 1 : kSecondsToAMinute);
  const std::int64_t time = seconds * kSecond;
  if (time > kLongestCentiseconds) {
    EmitMessage(kShowAlways, "ERROR.  a time control may last %d minutes at most.\n",
                kLongestMinutes);
    return std::nullopt;
  }
  return int(time);
}

// The transposition table is given two bytes for every node that a move will search, one 16-byte
// entry for eight nodes: the quiescence nodes, many of them, are never stored. The nodes are
// counted in whole groups of sixteen, two entries to a group.
constexpr std::int64_t kNodesPerGroup = 16;
constexpr std::int64_t kBytesPerGroup = 32;

// Sizes the tables for the time that a move of this control will take: the transposition table
// for the nodes that the adaptive rate gives, within its bounds, and the pawn table in proportion.
void SizeTablesForControl() {
  const TimePlan plan = MakePlan(time_control, clocks, PlanInputsNow(SearchPurpose::kMove));
  DropUsageAfterEmptyPlan(plan);
  const std::int64_t seconds = std::max<Centiseconds>(plan.target, 1) / kSecond;
  std::int64_t hash = seconds * interface_settings.adaptive_nps / kNodesPerGroup * kBytesPerGroup;
  EmitMessage(kShowGeneral, "optimal=%lld\n", static_cast<long long>(hash));
  hash = std::max<std::int64_t>(hash, interface_settings.adaptive_hash_min);
  hash = std::min<std::int64_t>(hash, interface_settings.adaptive_hash_max);
  SetHashSize(hash);

  const double least = double(interface_settings.adaptive_pawn_hash_min),
               most = double(interface_settings.adaptive_pawn_hash_max);
  double share = 0;
  if (interface_settings.adaptive_hash_max > interface_settings.adaptive_hash_min) {
    share = double(hash - std::int64_t(interface_settings.adaptive_hash_min)) /
            double(interface_settings.adaptive_hash_max - interface_settings.adaptive_hash_min);
  }
  const auto pawn_hash =
      std::max<std::int64_t>(std::int64_t(least + share * (most - least)),
                             std::int64_t(interface_settings.adaptive_pawn_hash_min));
  SetPawnHashSize(pawn_hash);
}

// The log takes the clocks that an interface reports only while a move is planned a second or
// more, as it takes the board after a move only for a search of over three seconds: in a fast game
// the log would be mostly clock lines.
constexpr Centiseconds kShortestLoggedTarget = kSecond;

// A clock as the interface reports it, in hundredths of a second: kept for this turn, and logged.
std::optional<int> ReportedClock(const Words& words, const char* usage, std::optional<int>& report,
                                 const char* owner, Side side) {
  if (words.size() < 2) {
    PrintUsage(usage);
    return std::nullopt;
  }
  const auto time = IntInRange(words[1], -kLongestCentiseconds, kLongestCentiseconds, "time");
  if (!time) return std::nullopt;
  ReportClock(report, *time);
  if (time_limits.target_time >= kShortestLoggedTarget)
    LogClock(owner, clocks.clock_remaining[side]);
  return time;
}

// An increment in seconds, read as centiseconds: interfaces send a fraction where the user gave
// one ("0.5").
std::optional<int> ReadIncrement(const std::string& word) {
  const std::optional<double> seconds = DecimalArgument(word);
  if (!seconds) return std::nullopt;
  if (!(*seconds >= 0 && *seconds <= kLongestSeconds)) {
    EmitMessage(kShowAlways, "ERROR.  the increment must be from 0 to %d.\n", kLongestSeconds);
    return std::nullopt;
  }
  return int(ReadHundredths(word).value_or(0));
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

std::optional<ConsoleControls> ReadConsoleControls(const Words& words) {
  const int count = words.size();
  ConsoleControls controls;
  // A move count without its minutes sets nothing, but one that is no number is a slip all the
  // same.
  if (count == 2 || count == 4) {
    const std::string& alone = words[count - 1];
    if (!IsSuddenDeathWord(alone) && !NumberArgument(alone)) return std::nullopt;
  }
  if (count >= 2 && IsSuddenDeathWord(words[1])) {
    controls.primary.moves = kSuddenDeathMoves;
    controls.state = SuddenDeath::kNow;
  }
  if (count >= 3) {
    const auto given = ReadConsoleControl(words[1], words[2]);
    if (!given) return std::nullopt;
    controls.primary = *given;
  }
  controls.secondary = controls.primary;
  if (count >= 5) {
    const auto given = ReadConsoleControl(words[3], words[4]);
    if (!given) return std::nullopt;
    controls.secondary = *given;
    if (IsSuddenDeathWord(words[3])) controls.state = SuddenDeath::kAfterControl;
  }
  if (count >= 6) {
    const std::optional<int> increment = ReadIncrement(words[5]);
    if (!increment) return std::nullopt;
    controls.increment = *increment;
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
CommandResult ConsoleTime(const Words& words) {
  if (SearchActive()) return CommandResult::kBusy;
  const std::optional<ConsoleControls> controls = ReadConsoleControls(words);
  if (!controls) return CommandResult::kDone;
  time_control.control_moves = controls->primary.moves;
  time_control.control_time = controls->primary.time;
  time_control.later_control_moves = controls->secondary.moves;
  time_control.later_control_time = controls->secondary.time;
  time_control.time_increment = controls->increment;
  time_control.sudden_death_state = controls->state;
  StartClocks();
  time_control.surplus_time = time_control.control_time / 6;
  AnnounceTimeControl(ControlUnits::kMinutes);
  return CommandResult::kDone;
}

void ShowSideClock(Side side) {
  EmitMessage(kShowGeneral, "time remaining (%s): %s", side == kWhite ? "white" : "black",
              ClockText(clocks.clock_remaining[side]).c_str());
  if (time_control.sudden_death_state != SuddenDeath::kNow) {
    EmitMessage(kShowGeneral, "  (%d more moves)", clocks.moves_to_control[side]);
  }
  Print("\n");
}

}  // namespace

void AnnounceTimeControl(ControlUnits units) {
  // The display shows the seconds of a control by moves alone; one that ends in sudden death it
  // shows in whole minutes, unless that would hide its seconds (a game in 10 seconds is no game in
  // 0 minutes).
  const auto whole = [units](int time) {
    const bool minutes = units == ControlUnits::kMinutesAndSeconds && time % kMinute == 0;
    return ControlTimeText(time, minutes ? ControlUnits::kMinutes : units);
  };
  switch (time_control.sudden_death_state) {
    case SuddenDeath::kNever:
      EmitMessage(kShowGeneral, "%d moves/%s primary time control\n", time_control.control_moves,
                  ControlTimeText(time_control.control_time, units).c_str());
      EmitMessage(kShowGeneral, "%d moves/%s secondary time control\n",
                  time_control.later_control_moves,
                  ControlTimeText(time_control.later_control_time, units).c_str());
      break;
    case SuddenDeath::kNow:
      EmitMessage(kShowGeneral, " game/%s primary time control\n",
                  whole(time_control.control_time).c_str());
      break;
    case SuddenDeath::kAfterControl:
      EmitMessage(kShowGeneral, "%d moves/%s primary time control\n", time_control.control_moves,
                  whole(time_control.control_time).c_str());
      EmitMessage(kShowGeneral, "game/%s secondary time control\n",
                  whole(time_control.later_control_time).c_str());
      break;
  }
  if (time_control.time_increment % kSecond != 0) {
    EmitMessage(kShowGeneral, "increment %.2f seconds.\n",
                time_control.time_increment / double(kSecond));
  } else if (time_control.time_increment) {
    EmitMessage(kShowGeneral, "increment %d seconds.\n", time_control.time_increment / kSecond);
  }
}

void PlaceReportedClocks() {
  if (reported.history_index != HistoryIndex()) return;
  if (reported.engine_clock) clocks.clock_remaining[game_state.own_side] = *reported.engine_clock;
  if (reported.opponent_clock)
    clocks.clock_remaining[Opponent(game_state.own_side)] = *reported.opponent_clock;
}

CommandResult LevelCommand(const Words& words) {
  if (words.size() < 4) return PrintUsage("level <nmoves> <stime> <inc>");
  const auto moves = IntInRange(words[1], 0, kMostMoves, "the number of moves");
  if (!moves) return CommandResult::kDone;
  const auto time = ParseControlTime(words[2]);
  if (!time) return CommandResult::kDone;
  const std::optional<int> increment = ReadIncrement(words[3]);
  if (!increment) return CommandResult::kDone;

  time_control.control_moves = *moves ? *moves : kSuddenDeathMoves;
  time_control.control_time = *time;
  time_control.time_increment = *increment;
  time_control.sudden_death_state = *moves ? SuddenDeath::kNever : SuddenDeath::kNow;
  time_control.later_control_moves = time_control.control_moves;
  time_control.later_control_time = time_control.control_time;
  StartClocks();
  // To an interface a level and a fixed time are two kinds of time control, each replacing the
  // other. At the console a fixed time stays until it is changed.
  if (display_settings.xboard_mode) search_limits.fixed_search_time = 0;

  AnnounceTimeControl(ControlUnits::kSeconds);
  if (interface_settings.adaptive_nps) SizeTablesForControl();
  return CommandResult::kDone;
}

CommandResult TimeCommand(const Words& words) {
  if (!display_settings.xboard_mode) return ConsoleTime(words);
  ReportedClock(words, "time <time(unit=.01 secs))>", reported.engine_clock, "Veskar",
                game_state.own_side);
  return CommandResult::kDone;
}

CommandResult OtimeCommand(const Words& words) {
  const auto time = ReportedClock(words, "otime <time(unit=.01 secs))>", reported.opponent_clock,
                                  "opponent", Opponent(game_state.own_side));
  if (!time) return CommandResult::kDone;
  // Shown whatever the display mask: the interface must see the claim.
  if (interface_settings.flag_enabled && display_settings.xboard_mode && *time <= 0) {
    EmitMessage(kShowAlways, game_state.own_side == kWhite ? "1-0 {Black ran out of time}\n"
                                                           : "0-1 {White ran out of time}\n");
  }
  return CommandResult::kDone;
}

CommandResult TimeleftCommand(const Words& words) {
  if (words.size() < 3) return PrintUsage("timeleft <wtime> <btime>");
  const auto white = IntInRange(words[1], -kLongestSeconds, kLongestSeconds, "wtime");
  const auto black = IntInRange(words[2], -kLongestSeconds, kLongestSeconds, "btime");
  if (!white || !black) return CommandResult::kDone;
  clocks.clock_remaining[kWhite] = *white * kSecond;
  clocks.clock_remaining[kBlack] = *black * kSecond;
  LogClock("Veskar", clocks.clock_remaining[game_state.own_side]);
  LogClock("opponent", clocks.clock_remaining[Opponent(game_state.own_side)]);
  return CommandResult::kDone;
}

CommandResult SettcCommand(const Words& words) {
  if (words.size() < 5) return PrintUsage("settc <wmoves> <wtime> <bmoves> <btime>");
  const auto white_moves = IntInRange(words[1], 1, kSuddenDeathMoves, "wmoves");
  const auto black_moves = IntInRange(words[3], 1, kSuddenDeathMoves, "bmoves");
  if (!white_moves || !black_moves) return CommandResult::kDone;
  const std::optional<int> white_given = ParseClockText(words[2]);
  if (!white_given) return CommandResult::kDone;
  const std::optional<int> black_given = ParseClockText(words[4]);
  if (!black_given) return CommandResult::kDone;
  const int white_minutes = *white_given, black_minutes = *black_given;
  if (white_minutes > kLongestMinutes || black_minutes > kLongestMinutes) {
    EmitMessage(kShowAlways, "ERROR.  a clock may hold %d minutes at most.\n", kLongestMinutes);
    return CommandResult::kDone;
  }
  clocks.moves_to_control = {*black_moves, *white_moves};
  clocks.clock_remaining = {black_minutes * kMinute, white_minutes * kMinute};
  EmitMessage(kShowGeneral, "time remaining: %s (white).\n",
              FormatElapsed(clocks.clock_remaining[kWhite]).c_str());
  EmitMessage(kShowGeneral, "time remaining: %s (black).\n",
              FormatElapsed(clocks.clock_remaining[kBlack]).c_str());
  if (time_control.sudden_death_state == SuddenDeath::kNow) {
    EmitMessage(kShowGeneral, "Sudden-death time control in effect\n");
  } else {
    EmitMessage(kShowGeneral, "%d moves to next time control (white)\n",
                clocks.moves_to_control[kWhite]);
    EmitMessage(kShowGeneral, "%d moves to next time control (black)\n",
                clocks.moves_to_control[kBlack]);
  }
  return CommandResult::kDone;
}

CommandResult ClockCommand() {
  ShowClocks();
  return CommandResult::kDone;
}

void ShowClocks() {
  ShowSideClock(kWhite);
  ShowSideClock(kBlack);
  Print("\n");
  if (time_control.sudden_death_state == SuddenDeath::kNow) {
    EmitMessage(kShowGeneral, "Sudden-death time control in effect\n");
  }
}

CommandResult FlagCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("flag on|off");
  if (words[1] == "on") interface_settings.flag_enabled = true;
  if (words[1] == "off") interface_settings.flag_enabled = false;
  EmitMessage(kShowGeneral, interface_settings.flag_enabled ? "end game on time forfeits\n"
                                                            : "ignore time forfeits\n");
  return CommandResult::kDone;
}

CommandResult OperatorCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("operator <seconds>");
  const std::optional<int> given = ParseClockText(words[1]);
  if (!given) return CommandResult::kDone;
  const int seconds = *given;
  if (seconds > kLongestSeconds) {
    EmitMessage(kShowAlways, "ERROR.  at most %d seconds may be reserved.\n", kLongestSeconds);
    return CommandResult::kDone;
  }
  time_control.reserve_seconds = seconds * kSecond;
  EmitMessage(kShowGeneral, "reserving %d seconds per move for operator overhead.\n", seconds);
  return CommandResult::kDone;
}

CommandResult SurplusCommand(const Words& words) {
  if (words.size() == 2) {
    const auto minutes = IntInRange(words[1], 0, kLongestMinutes, "the surplus");
    if (!minutes) return CommandResult::kDone;
    time_control.surplus_time = *minutes * kMinute;
  }
  EmitMessage(kShowGeneral, "time surplus set to %s.\n",
              FormatElapsed(time_control.surplus_time).c_str());
  return CommandResult::kDone;
}

CommandResult TimebookCommand(const Words& words) {
  constexpr int kMostFactor = 500, kMostSpan = 30;
  if (words.size() < 3) return PrintUsage("timebook <percentage> <move span>");
  const std::optional<std::int64_t> factor_given = NumberArgument(words[1]);
  if (!factor_given) return CommandResult::kDone;
  const std::optional<std::int64_t> span_given = NumberArgument(words[2]);
  if (!span_given) return CommandResult::kDone;
  // One too large for an int is out of range all the same.
  const std::int64_t factor = std::clamp<std::int64_t>(*factor_given, -1, kMostFactor + 1);
  const std::int64_t span = std::clamp<std::int64_t>(*span_given, -1, kMostSpan + 1);
  time_control.timebook_factor = int(factor);
  time_control.timebook_span = int(span);
  if (factor < 0 || factor > kMostFactor) {
    EmitMessage(kShowAlways, "ERROR, factor must be >= 0 and <= %d\n", kMostFactor);
    time_control.timebook_factor = 0;
  }
  if (span < 0 || span > kMostSpan) {
    EmitMessage(kShowAlways, "ERROR, span must be >= 0 and <= %d\n", kMostSpan);
    time_control.timebook_span = 0;
  }
  return CommandResult::kDone;
}

CommandResult UsageCommand(const Words& words) {
  constexpr int kMostChange = 50;
  if (words.size() < 2) return PrintUsage("usage <percentage>");
  const std::optional<std::int64_t> percent = NumberArgument(words[1]);
  if (!percent) return CommandResult::kDone;
  time_control.time_usage_percent =
      int(std::clamp<std::int64_t>(*percent, -kMostChange, kMostChange));
  EmitMessage(kShowGeneral, "time usage up front set to %d percent increase/(-)decrease.\n",
              time_control.time_usage_percent);
  return CommandResult::kDone;
}

// It reads its answers on the main thread, which a running search needs for its own input, and
// charges both clocks, which the game in progress owns: a search must end first.
CommandResult TimeTestCommand() {
  constexpr std::size_t kLongestAnswer = 127;
  if (SearchIsRunning()) return CommandResult::kBusy;
  for (;;) {
    DropUsageAfterEmptyPlan(
        PlanMoveTime(SearchPurpose::kMove, PlanInputsNow(SearchPurpose::kMove)));
    Print("time used? ");
    std::fflush(stdout);
    std::string answer;
    const InputResult input = WaitInputLine(answer);
    if (input == InputResult::kEndOfInput) {
      EndProgram();
      return CommandResult::kDone;
    }
    if (input != InputResult::kLine) continue;
    answer.resize(std::min(answer.size(), kLongestAnswer));
    // An empty answer, as a 0, charges the planned time.
    const std::optional<std::int64_t> read = answer.empty() ? 0 : NumberArgument(answer);
    if (!read) continue;
    const std::int64_t given = *read;
    if (given < -kLongestCentiseconds || given > kLongestCentiseconds) {
      EmitMessage(kShowAlways, "ERROR.  a time must be from %d to %d.\n", -kLongestCentiseconds,
                  kLongestCentiseconds);
      continue;
    }
    const Centiseconds used = given ? given : Centiseconds{time_limits.target_time};
    ChargeMoveTime(used, kBlack);
    ChargeMoveTime(used, kWhite);
    ShowClocks();
    ++game_state.full_move_number;
    if (used < 0) return CommandResult::kDone;
  }
}
