#include "search/time_control.h"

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

// The moves a game is expected to last from here: at least kFewestMovesLeft, and one more for
// every kPointsPerMoveLeft points of pieces on the board, up to kMostPiecePoints of them.
constexpr int kFewestMovesLeft = 18;
constexpr int kMovesLeftBase = 17;
constexpr int kMostPiecePoints = 63;
constexpr int kPointsPerMoveLeft = 4;
// With a surplus of surplus_time or more, a move of a control by moves may take this many shares.
constexpr int kSharesWithSurplus = 2;
// Moves added to those expected, for a sudden death with and without pondering.
constexpr int kMovesAddedPondering = 2;
constexpr int kMovesAddedNotPondering = 8;

// Just out of the book, with an increment of more than kLargeIncrement, a move gets a fifth more.
constexpr Centiseconds kLargeIncrement = 2 * kSecond;
constexpr int kJustOutOfBook = 1;
constexpr int kAfterBookPercent = 120;
// A clock with no target left keeps kClockShareForLeast percent for the least target.
constexpr int kClockShareForLeast = 1;
// The limit is the target with half the surplus and a quarter of the usable time, and at most half
// the clock.
constexpr int kSurplusDivisor = 2;
constexpr int kUsableDivisor = 4;
constexpr int kClockDivisor = 2;

// A guess of the move to ponder, and the book's search among its moves, take a tenth of the target
// and may go on to three times that.
constexpr int kTenthDivisor = 10;
constexpr int kTenthLimitTargets = 3;
// Without sudden death no move takes more than three moves' even share of the control.
constexpr int kMostEvenShares = 3;

// Behind on the clock, without increment and with less than kBehindClock, the target is cut to a
// half, below kShortClock to a quarter, and below kVeryShortClock to a centisecond.
constexpr Centiseconds kBehindClock = 30 * kSecond;
constexpr Centiseconds kShortClock = 20 * kSecond;
constexpr Centiseconds kVeryShortClock = 10 * kSecond;
constexpr int kBehindDivisor = 2;
constexpr int kShortDivisor = 4;

Centiseconds OwnClock(const Clocks& clock, const PlanInputs& in) {
  return clock.clock_remaining[in.side];
}
Centiseconds MovesToGo(const Clocks& clock, const PlanInputs& in) {
  return std::max(clock.moves_to_control[in.side], 1);
}
Centiseconds Reserve(const TimeControl& control, const Clocks& clock, const PlanInputs& in) {
  return Centiseconds{control.reserve_seconds} * MovesToGo(clock, in);
}
Centiseconds UsableTime(const TimeControl& control, const Clocks& clock, const PlanInputs& in) {
  return OwnClock(clock, in) - Reserve(control, clock, in);
}

int ExpectedMovesLeft(const PlanInputs& in) {
  return std::max(kFewestMovesLeft, kMovesLeftBase + std::min(in.piece_points, kMostPiecePoints) /
                                                         kPointsPerMoveLeft);
}

// Pondering gives some of the time back, so it can be spent faster.
Centiseconds SuddenDeathTarget(const TimeControl& control, const Clocks& clock,
                               const PlanInputs& in) {
  const Centiseconds own = OwnClock(clock, in);
  const int moves =
      ExpectedMovesLeft(in) + (in.pondering ? kMovesAddedPondering : kMovesAddedNotPondering);
  if (!control.time_increment) return own / moves;

  constexpr int kMovesSavedByIncrement = 6;
  constexpr Centiseconds kShort = 5 * kSecond, kVeryShort = kShort / 2, kLastReserve = kSecond / 2;
  const Centiseconds in_hand = own - control.time_increment;
  Centiseconds target =
      UsableTime(control, clock, in) / (moves - kMovesSavedByIncrement) + control.time_increment;
  if (in_hand < kShort)
    target = in_hand < kVeryShort ? control.time_increment / 2 : control.time_increment;
  if (own - target < kLastReserve) target = std::max(own - kLastReserve, kLeastTarget);
  return target;
}

TimePlan MoveCountPlan(const TimeControl& control, const Clocks& clock, const PlanInputs& in) {
  const bool later = in.move_number > control.control_moves;
  const Centiseconds share =
      ((later ? control.later_control_time : control.control_time) - Reserve(control, clock, in)) /
      std::max(later ? control.later_control_moves : control.control_moves, 1);
  const Centiseconds usable = UsableTime(control, clock, in), to_go = MovesToGo(clock, in);
  // A share below nothing is a reserve beyond the control: there is no surplus then.
  const Centiseconds surplus = share < 0 ? 0 : std::max<Centiseconds>(usable - to_go * share, 0);
  const Centiseconds fair = usable / to_go + control.time_increment;
  return {
      .target = std::min(fair, surplus < control.surplus_time ? share : kSharesWithSurplus * share),
      .surplus = surplus};
}

TimePlan BasePlan(const TimeControl& control, const Clocks& clock, const PlanInputs& in) {
  TimePlan plan = control.sudden_death_state == SuddenDeath::kNow
                      ? TimePlan{.target = SuddenDeathTarget(control, clock, in)}
                      : MoveCountPlan(control, clock, in);
  if (control.time_increment > kLargeIncrement && in.moves_since_book <= kJustOutOfBook)
    plan.target = plan.target * kAfterBookPercent / 100;
  const Centiseconds own = OwnClock(clock, in);
  // The least target must leave a nearly empty clock enough for the moves still to come.
  if (plan.target <= 0) plan.target = std::min(kLeastTarget, own * kClockShareForLeast / 100);
  plan.limit = std::min({plan.target + plan.surplus / kSurplusDivisor +
                             UsableTime(control, clock, in) / kUsableDivisor,
                         kMostTargets * plan.target, own / kClockDivisor});
  // Not a centisecond to spend: the move is the first iterations' own.
  if (plan.target <= 0) plan.limit = kFirstIterationsOnly;
  return plan;
}

void ApplyUserBias(const TimeControl& control, const PlanInputs& in, TimePlan& plan) {
  plan.target = plan.target * (100 + control.time_usage_percent) / 100;
  if (in.moves_since_book < control.timebook_span) {
    const int moves_left = control.timebook_span - in.moves_since_book + 1;
    plan.book_extra =
        plan.target * control.timebook_factor * moves_left / control.timebook_span / 100;
    plan.target += plan.book_extra;
  }
}

// A person may try to win on time; against one, the engine keeps up with the other clock.
void KeepUpWithOpponent(const TimeControl& control, const Clocks& clock, const PlanInputs& in,
                        TimePlan& plan) {
  constexpr struct {
    double ratio;
    int divisor;
  } behind_time_divisors[] = {{32, 96}, {16, 48}, {8, 24}, {4, 12}, {2, 6}, {1.5, 3}};

  const Centiseconds own = OwnClock(clock, in), opponent = clock.clock_remaining[Opponent(in.side)];
  for (const auto [ratio, divisor] : behind_time_divisors) {
    if (double(opponent) <= double(own) * ratio) continue;
    plan.target /= divisor;
    plan.warning = Format("Veskar is behind %4.1f on time, reducing by 1/%d.\n", ratio, divisor);
    break;
  }
  if (control.time_increment || own >= opponent || own >= kBehindClock) return;
  plan.target = own < kVeryShortClock
                    ? 1
                    : plan.target / (own < kShortClock ? kShortDivisor : kBehindDivisor);
}

// Where the interface keeps the clock, a move that comes at the limit itself has lost: the
// search leaves the move a tenth of the time, within bounds, to reach the interface. At the
// console the time is exact.
Centiseconds FixedMoveTime(const PlanInputs& in) {
  constexpr Centiseconds kLeastRoom = 5, kMostRoom = kSecond / 2;
  constexpr int kRoomDivisor = 10;
  const Centiseconds fixed = in.fixed_time;
  if (!in.interface_keeps_clock) return fixed;
  return fixed - std::min(std::clamp(fixed / kRoomDivisor, kLeastRoom, kMostRoom), fixed / 2);
}

}  // namespace

TimePlan MakePlan(const TimeControl& control, const Clocks& clock, const PlanInputs& in) {
  TimePlan plan = BasePlan(control, clock, in);
  ApplyUserBias(control, in, plan);
  if (!control.tournament_mode && !control.computer_opponent)
    KeepUpWithOpponent(control, clock, in, plan);
  if (in.fixed_time) plan.target = plan.limit = FixedMoveTime(in);
  if (in.tenth) {
    plan.target /= kTenthDivisor;
    plan.limit = kTenthLimitTargets * plan.target;
  }
  if (control.sudden_death_state == SuddenDeath::kNever && !in.fixed_time) {
    plan.target = std::min(plan.target, Centiseconds{control.control_time} * kMostEvenShares /
                                            std::max(control.control_moves, 1));
  }
  // A limit of the first iterations only is below every target; the target stays a time.
  plan.target = std::max<Centiseconds>(std::min(plan.target, plan.limit), 1);
  return plan;
}

PlanInputs PlanInputsNow(SearchPurpose purpose) {
  return {.side = game_state.own_side,
          .move_number = RootMoveNumber(),
          .piece_points = TotalPiecePoints(root_block.board_state),
          .moves_since_book = last_search.moves_since_book,
          .pondering = search_settings.ponder_enabled,
          .fixed_time = search_limits.fixed_search_time,
          .interface_keeps_clock = display_settings.xboard_mode,
          .tenth = purpose == SearchPurpose::kPonderMove || SearchingBookMoves()};
}

namespace {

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
  return elapsed > kMostTargets * time_limits.target_time ||
         elapsed + kLastSeconds > clocks.clock_remaining[game_state.own_side];
}

}  // namespace

TimePlan PlanMoveTime(SearchPurpose purpose, const PlanInputs& inputs) {
  const TimePlan plan = MakePlan(time_control, clocks, inputs);
  EmitMessage(kShowGeneral, "%s", plan.warning.c_str());
  if (purpose != SearchPurpose::kPonderMove) ShowPlan(plan);
  time_limits.absolute_time_limit = plan.limit;
  time_limits.target_time = std::max<Centiseconds>(plan.target, 1);
  return plan;
}

void DropUsageAfterEmptyPlan(const TimePlan& plan) {
  if (plan.target <= 1) time_control.time_usage_percent = 0;
}

void LimitMoveTime(SearchPurpose purpose) {
  time_limits.absolute_time_limit = MakePlan(time_control, clocks, PlanInputsNow(purpose)).limit;
}

bool TimeCheckAndStatus(SearchMoment moment) {
  constexpr int kEasyMovePercent = 36;
  constexpr int kOnlyMoveIterations = 1;  // one legal move needs no more than one iteration
  constexpr int kQuickIterations = 2;
  ShowStatusWhenDue();
  if (ThinkingOnOpponentsTime()) return false;
  if (search_state.deepening_depth > kOnlyMoveIterations && root_moves.root_entries.size() == 1 &&
      !SearchingBookMoves() && !AskedFor(SearchKind::kAnnotation)) {
    return true;
  }
  const Centiseconds elapsed = SearchElapsed();
  // The first iterations are over in no time, except where the captures explode.
  if (search_state.deepening_depth <= kQuickIterations)
    return elapsed > std::max<Centiseconds>(time_limits.absolute_time_limit, kSecond);
  if (elapsed > time_limits.absolute_time_limit) return true;
  if (search_limits.fixed_search_time) return elapsed >= time_limits.target_time;
  if (root_moves.easy_move && elapsed >= time_limits.target_time * kEasyMovePercent / 100)
    return true;
  return elapsed >= time_limits.target_time && MayStopAfterTarget(moment, elapsed);
}
