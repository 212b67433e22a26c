#include "search/time_control.h"

#include <climits>
#include <utility>

#include "board/last_search.h"
#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "search/clocks.h"
#include "search/report.h"
#include "search/request.h"
#include "search/root_moves.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

constexpr Centiseconds kLeastTarget = 5;           // with a clock of five seconds or more
constexpr Centiseconds kFirstIterationsOnly = -1;  // a limit that any search time passes
constexpr int kMostTargets = 6;  // no move takes more than this many times its target

struct TimePlan {
  Centiseconds target = 0;
  Centiseconds limit = 0;
  Centiseconds surplus = 0;  // time in hand beyond the control's even share
  Centiseconds book_extra = 0;
  std::string warning = "";
};

Centiseconds OwnClock() { return clocks.clock_remaining[game_state.own_side]; }
Centiseconds MovesToGo() { return std::max(clocks.moves_to_control[game_state.own_side], 1); }
Centiseconds Reserve() { return Centiseconds{time_control.reserve_seconds} * MovesToGo(); }
Centiseconds UsableTime() { return OwnClock() - Reserve(); }

// The more pieces are left, the longer the game will go on.
int ExpectedMovesLeft() {
  return std::max(18, 17 + std::min(TotalPiecePoints(root_block.board_state), 63) / 4);
}

// Pondering gives some of the time back, so it can be spent faster.
Centiseconds SuddenDeathTarget() {
  const int moves = ExpectedMovesLeft() + (search_settings.ponder_enabled ? 2 : 8);
  if (!time_control.time_increment) return OwnClock() / moves;

  constexpr int kMovesSavedByIncrement = 6;
  constexpr Centiseconds kShort = 5 * kSecond, kVeryShort = kShort / 2, kLastReserve = kSecond / 2;
  const Centiseconds in_hand = OwnClock() - time_control.time_increment;
  Centiseconds target =
      UsableTime() / (moves - kMovesSavedByIncrement) + time_control.time_increment;
  if (in_hand < kShort)
    target = in_hand < kVeryShort ? time_control.time_increment / 2 : time_control.time_increment;
  if (OwnClock() - target < kLastReserve)
    target = std::max(OwnClock() - kLastReserve, kLeastTarget);
  return target;
}

TimePlan MoveCountPlan() {
  const bool later = RootMoveNumber() > time_control.control_moves;
  const Centiseconds share =
      ((later ? time_control.later_control_time : time_control.control_time) - Reserve()) /
      std::max(later ? time_control.later_control_moves : time_control.control_moves, 1);
  // A share below nothing is a reserve beyond the control: there is no surplus then.
  const Centiseconds surplus =
      share < 0 ? 0 : std::max<Centiseconds>(UsableTime() - MovesToGo() * share, 0);
  const Centiseconds fair = UsableTime() / MovesToGo() + time_control.time_increment;
  return {.target = std::min(fair, surplus < time_control.surplus_time ? share : 2 * share),
          .surplus = surplus};
}

TimePlan BasePlan() {
  TimePlan plan = time_control.sudden_death_state == SuddenDeath::kNow
                      ? TimePlan{.target = SuddenDeathTarget()}
                      : MoveCountPlan();
  if (time_control.time_increment > 2 * kSecond && last_search.moves_since_book <= 1)
    plan.target = plan.target * 6 / 5;
  // The least target must leave a nearly empty clock enough for the moves still to come.
  if (plan.target <= 0) plan.target = std::min(kLeastTarget, OwnClock() / 100);
  plan.limit = std::min({plan.target + plan.surplus / 2 + UsableTime() / 4,
                         kMostTargets * plan.target, OwnClock() / 2});
  // Not a centisecond to spend: the move is the first iterations' own.
  if (plan.target <= 0) plan.limit = kFirstIterationsOnly;
  return plan;
}

void ApplyUserBias(TimePlan& plan) {
  plan.target = plan.target * (100 + time_control.time_usage_percent) / 100;
  if (last_search.moves_since_book < time_control.timebook_span) {
    const int moves_left = time_control.timebook_span - last_search.moves_since_book + 1;
    plan.book_extra =
        plan.target * time_control.timebook_factor * moves_left / time_control.timebook_span / 100;
    plan.target += plan.book_extra;
  }
}

// A person may try to win on time; against one, the engine keeps up with the other clock.
void KeepUpWithOpponent(TimePlan& plan) {
  constexpr struct {
    double ratio;
    int divisor;
  } behind_time_divisors[] = {{32, 96}, {16, 48}, {8, 24}, {4, 12}, {2, 6}, {1.5, 3}};

  const Centiseconds own = OwnClock(),
                     opponent = clocks.clock_remaining[Opponent(game_state.own_side)];
  for (const auto [ratio, divisor] : behind_time_divisors) {
    if (double(opponent) <= double(own) * ratio) continue;
    plan.target /= divisor;
    plan.warning = Format("Veskar is behind %4.1f on time, reducing by 1/%d.\n", ratio, divisor);
    break;
  }
  if (time_control.time_increment || own >= opponent || own >= 30 * kSecond) return;
  plan.target = own < 10 * kSecond ? 1 : plan.target / (own < 20 * kSecond ? 4 : 2);
}

// Where the interface keeps the clock, a move that comes at the limit itself has lost: the
// search leaves the move a tenth of the time, within bounds, to reach the interface. At the
// console the time is exact.
Centiseconds FixedMoveTime() {
  constexpr Centiseconds kLeastRoom = 5, kMostRoom = kSecond / 2;
  const Centiseconds fixed = search_limits.fixed_search_time;
  if (!display_settings.xboard_mode) return fixed;
  return fixed - std::min(std::clamp(fixed / 10, kLeastRoom, kMostRoom), fixed / 2);
}

TimePlan MakePlan(SearchPurpose purpose) {
  TimePlan plan = BasePlan();
  ApplyUserBias(plan);
  if (!time_control.tournament_mode && !time_control.computer_opponent) KeepUpWithOpponent(plan);
  if (search_limits.fixed_search_time) plan.target = plan.limit = FixedMoveTime();
  if (purpose == SearchPurpose::kPonderMove || SearchingBookMoves()) {
    plan.target /= 10;
    plan.limit = 3 * plan.target;
  }
  if (time_control.sudden_death_state == SuddenDeath::kNever && !search_limits.fixed_search_time) {
    plan.target = std::min(plan.target, Centiseconds{time_control.control_time} * 3 /
                                            std::max(time_control.control_moves, 1));
  }
  // A limit of the first iterations only is below every target; the target stays a time.
  plan.target = std::max<Centiseconds>(std::min(plan.target, plan.limit), 1);
  return plan;
}

void ShowPlan(const TimePlan& plan) {
  std::string text =
      time_control.sudden_death_state == SuddenDeath::kNever
          ? Format("              time surplus %s  ", FormatElapsed(plan.surplus).c_str())
          : "              ";
  text += Format("time limit %s (+%s) (%s)", FormatElapsedShort(plan.target).c_str(),
                 FormatElapsedShort(plan.book_extra).c_str(),
                 FormatElapsedShort(std::max<Centiseconds>(plan.limit, 0)).c_str());
  if (time_control.time_usage_percent) text += Format("/(%d)", time_control.time_usage_percent);
  if (root_moves.easy_move) text += " [easy move]";
  EmitMessage(kShowGeneral, "%s\n", text.c_str());
}

// Past the target the search goes on only to finish a move it has begun, or while it is in trouble.
bool MayStopAfterTarget(SearchMoment moment, Centiseconds elapsed) {
  constexpr Centiseconds kLastSeconds = 3 * kSecond;
  const std::lock_guard guard(root_value_lock);
  const bool in_first_move =
      std::ranges::count(root_moves.root_entries, true, &RootEntry::searched) == 1;
  if (!root_moves.root_entries[0].failed_low) {
    if (in_first_move && search_state.root_value == search_state.root_alpha) return true;
    if (search_state.root_value >= search_state.last_iteration_value) {
      return in_first_move || moment == SearchMoment::kBetweenRootMoves;
    }
  }
  return elapsed > kMostTargets * time_limits.target_time || elapsed + kLastSeconds > OwnClock();
}

int Saturated(Centiseconds time) { return int(std::clamp<Centiseconds>(time, 0, INT_MAX)); }

}  // namespace

int ParseClockText(std::string_view text) {
  Centiseconds minutes = 0, value = 0;
  for (const char character : text) {
    if (character >= '0' && character <= '9') {
      value = Saturated(value * 10 + (character - '0'));
    } else if (character == ':') {
      minutes = Saturated(minutes * 60 + std::exchange(value, 0));
    } else {
      EmitMessage(kShowAlways, "illegal character in time, please re-enter\n");
    }
  }
  return Saturated(minutes * 60 + value);
}

void PlanMoveTime(SearchPurpose purpose) {
  const TimePlan plan = MakePlan(purpose);
  EmitMessage(kShowGeneral, "%s", plan.warning.c_str());
  if (purpose != SearchPurpose::kPonderMove) ShowPlan(plan);
  time_limits.absolute_time_limit = plan.limit;
  time_limits.target_time = std::max<Centiseconds>(plan.target, 1);
  if (plan.target <= 1) time_control.time_usage_percent = 0;
}

void LimitMoveTime(SearchPurpose purpose) {
  time_limits.absolute_time_limit = MakePlan(purpose).limit;
}

void ChargeMoveTime(Centiseconds used, Side side) {
  Centiseconds clock = std::max<Centiseconds>(clocks.clock_remaining[side] - used, 0);
  if (--clocks.moves_to_control[side] <= 0) {
    if (time_control.sudden_death_state == SuddenDeath::kAfterControl)
      time_control.sudden_death_state = SuddenDeath::kNow;
    clocks.moves_to_control[side] = time_control.later_control_moves;
    clock += time_control.later_control_time;
    EmitMessage(kShowAlways, "time control reached (%s)\n", SideName(side));
  }
  clocks.clock_remaining[side] = Saturated(clock + time_control.time_increment);
}

bool TimeCheckAndStatus(SearchMoment moment) {
  constexpr int kEasyMovePercent = 36;
  ShowStatusWhenDue();
  if (ThinkingOnOpponentsTime()) return false;
  if (search_state.deepening_depth > 1 && root_moves.root_entries.size() == 1 &&
      !SearchingBookMoves() && !AskedFor(SearchKind::kAnnotation)) {
    return true;
  }
  const Centiseconds elapsed = SearchElapsed();
  // The first iterations are over in no time, except where the captures explode.
  if (search_state.deepening_depth <= 2)
    return elapsed > std::max<Centiseconds>(time_limits.absolute_time_limit, kSecond);
  if (elapsed > time_limits.absolute_time_limit) return true;
  if (search_limits.fixed_search_time) return elapsed >= time_limits.target_time;
  if (root_moves.easy_move && elapsed >= time_limits.target_time * kEasyMovePercent / 100)
    return true;
  return elapsed >= time_limits.target_time && MayStopAfterTarget(moment, elapsed);
}
