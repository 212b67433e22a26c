/*
 * Tests how the clock is divided among moves, how used time is charged and when a search must
 * stop. The tests work mostly through globals: they fill the clocks, the time control and the
 * search state, call the planner or the time check, and read the result from time_limits or the
 * return value. Time comes from a replaceable function, so a test decides how fast it passes. The
 * last two tests run whole searches on a clock that each reading moves on.
 */
#include "search/time_control.h"

#include <gtest/gtest.h>

#include <climits>

#include "board/last_search.h"
#include "common/game_state.h"
#include "common/override.h"
#include "common/settings.h"
#include "search/clocks.h"
#include "search/root_moves.h"
#include "search/settings.h"
#include "search/state.h"
#include "support/chess.h"
#include "support/searching.h"

namespace {

// The clock the tests read: it stands still until a test moves it.
Centiseconds now = 0;
Centiseconds TestClock() { return now; }

class Time : public testing::Test {
 protected:
  // Runs before each test of the fixture, so a test may replace the clock function or move `now`
  // without passing that on to the next.
  void SetUp() override {
    ClockCentiseconds = TestClock;
    now = 0;
    display_settings.display_mask = 0;
    // White is the engine's own side, which is why the tests set clock_remaining[kWhite] as the
    // clock to plan for.
    game_state.own_side = kWhite;
    StartGameFrom(BoardOf(kStartFen));
    last_search.moves_since_book = 10;
  }
};

// One row: the values to put into the globals, then the target and limit that the plan must give.
// Times are in centiseconds, so 30000 is five minutes.
struct PlanCase {
  const char* name;
  SuddenDeath mode;
  int own_clock, other_clock, increment;
  bool ponder;
  Centiseconds target, limit;
};

// Without pondering or increment, 30000 / 40 gives the target 750, and six times that is the limit
// 4500. With pondering the divisor is 34, which gives 882 and 5292. Being behind on the clock cuts
// the target alone: 2500 / 40 is 62, halved to 31, while the limit stays at 6 * 62 = 372. With 20
// left the target is still 1, but the limit is -1.
TEST_F(Time, PlansTheMoveFromTheClocks) {
  // Full material counts on 32 more moves.
  const PlanCase kCases[] = {
      {"sudden death, pondering off", SuddenDeath::kNow, 30000, 30000, 0, false, 750, 4500},
      {"sudden death, pondering on", SuddenDeath::kNow, 30000, 30000, 0, true, 882, 5292},
      {"increment, a clock far from empty", SuddenDeath::kNow, 30000, 30000, 500, false,
       30000 / 34 + 500, 6 * (30000 / 34 + 500)},
      {"increment, under five seconds in hand", SuddenDeath::kNow, 400, 400, 500, false, 200, 200},
      {"increment, no time left beyond it", SuddenDeath::kNow, 280, 280, 500, false, 140, 140},
      {"far behind on the clock", SuddenDeath::kNow, 30000, 33 * 30000, 0, false, 750 / 96, 4500},
      {"behind without increment", SuddenDeath::kNow, 2500, 2600, 0, false, 2500 / 40 / 2, 372},
      {"moves to a control", SuddenDeath::kNever, 180000, 180000, 0, false, 3000, 18000},
      {"sudden death, a fifth of a second left", SuddenDeath::kNow, 20, 20, 0, false, 1, -1},
      {"sudden death, three seconds left", SuddenDeath::kNow, 300, 300, 0, false, 7, 42},
  };
  for (const PlanCase& test : kCases) {
    // The overrides are named objects because each must live past the planning call below; a
    // temporary would be gone at the end of its own line.
    const Override mode(time_control.sudden_death_state, test.mode);
    const Override increment(time_control.time_increment, test.increment);
    const Override pondering(search_settings.ponder_enabled, test.ponder);
    const Override own(clocks.clock_remaining[kWhite], test.own_clock);
    const Override other(clocks.clock_remaining[kBlack], test.other_clock);
    PlanMoveTime(SearchPurpose::kMove, PlanInputsNow(SearchPurpose::kMove));
    EXPECT_EQ(time_limits.target_time, test.target) << test.name;
    EXPECT_EQ(time_limits.absolute_time_limit, test.limit) << test.name;
  }
}

// The plan reads its inputs alone: what the game's own clocks hold does not enter it.
TEST(TimePlan, IsAFunctionOfItsInputs) {
  // One centisecond on each of the game's clocks: a plan that read these instead of `clock` could
  // not reach a target of 750.
  const Override game_clocks(clocks.clock_remaining, BySide<Shared<int>>{1, 1});
  TimeControl control;
  control.sudden_death_state = SuddenDeath::kNow;
  Clocks clock;
  clock.clock_remaining = {30000, 30000};
  // Full material, which counts on 32 more moves.
  const PlanInputs inputs{.side = kBlack, .piece_points = 62, .moves_since_book = 10};
  // The tenth applies to the target, 750 / 10 = 75, and the limit is then three times the target,
  // 225, instead of six times.
  const struct {
    const char* name;
    bool pondering, tenth;
    Centiseconds target, limit;
  } kCases[] = {
      {"pondering off", false, false, 750, 4500},
      {"pondering on", true, false, 882, 5292},
      {"a tenth of a move", false, true, 75, 225},
  };
  for (const auto& [name, pondering, tenth, target, limit] : kCases) {
    PlanInputs these = inputs;
    these.pondering = pondering;
    these.tenth = tenth;
    const TimePlan plan = MakePlan(control, clock, these);
    EXPECT_EQ(plan.target, target) << name;
    EXPECT_EQ(plan.limit, limit) << name;
  }
}

// The purpose alone shortens this plan: the same clocks give 750 and 4500 for an ordinary move.
TEST_F(Time, ShortensTheSearchForAPonderMove) {
  const Override mode(time_control.sudden_death_state, SuddenDeath::kNow);
  const Override pondering(search_settings.ponder_enabled, false);
  const Override own(clocks.clock_remaining[kWhite], 30000);
  const Override other(clocks.clock_remaining[kBlack], 30000);
  PlanMoveTime(SearchPurpose::kPonderMove, PlanInputsNow(SearchPurpose::kPonderMove));
  EXPECT_EQ(time_limits.target_time, 75);
  EXPECT_EQ(time_limits.absolute_time_limit, 225);
}

// Extreme inputs, where dividing by the moves left or adding the increment could go wrong: INT_MAX
// + INT_MAX / 2 does not fit in an int. Only the lower bounds of the plan are checked.
TEST_F(Time, PlansSomethingForEveryClock) {
  const struct {
    const char* name;
    SuddenDeath mode;
    int clock, moves_to_go, control, increment;
  } kCases[] = {
      {"no moves left to the control", SuddenDeath::kNever, 9000, 0, 0, 0},
      {"an empty clock", SuddenDeath::kNow, 0, 30, 40, 0},
      {"an empty clock with increment", SuddenDeath::kNow, 0, 30, 40, 200},
      {"the largest clock", SuddenDeath::kNow, INT_MAX, 30, 40, INT_MAX / 2},
      {"the largest clock, moves to a control", SuddenDeath::kNever, INT_MAX, 1, 1, 0},
  };
  for (const auto& test : kCases) {
    const Override mode(time_control.sudden_death_state, test.mode);
    const Override own(clocks.clock_remaining[kWhite], test.clock);
    // Equal clocks keep the cut for being behind out of these rows.
    const Override other(clocks.clock_remaining[kBlack], test.clock);
    const Override moves(clocks.moves_to_control[kWhite], test.moves_to_go);
    const Override control(time_control.control_moves, test.control);
    const Override increment(time_control.time_increment, test.increment);
    PlanMoveTime(SearchPurpose::kMove, PlanInputsNow(SearchPurpose::kMove));
    EXPECT_GE(time_limits.target_time, 1) << test.name;
    EXPECT_GE(time_limits.absolute_time_limit, -1) << test.name;  // -1: the first iterations only
  }
}

// The first charge gives 1000 - 300 + 200 = 900. The second asks for 5000 of those 900, so the
// clock drops to 0, and since it pays for the last move of the control, the next control's time
// and the increment are added to that 0. Reaching the new control also turns kAfterControl into
// kNow.
TEST_F(Time, ChargesAMoveAndStartsTheNextControl) {
  const Override mode(time_control.sudden_death_state, SuddenDeath::kAfterControl);
  const Override increment(time_control.time_increment, 200);
  clocks.clock_remaining[kWhite] = 1000;
  clocks.moves_to_control[kWhite] = 2;
  ChargeMoveTime(300, kWhite);
  EXPECT_EQ(clocks.clock_remaining[kWhite], 900);
  EXPECT_EQ(clocks.moves_to_control[kWhite], 1);
  ChargeMoveTime(5000, kWhite);  // more than was left: the clock stops at 0
  EXPECT_EQ(clocks.clock_remaining[kWhite], time_control.later_control_time + 200);
  EXPECT_EQ(clocks.moves_to_control[kWhite], time_control.later_control_moves);
  EXPECT_EQ(time_control.sudden_death_state, SuddenDeath::kNow);

  clocks.clock_remaining[kWhite] =
      INT_MAX - 100;  // the increment cannot take the clock past the top
  // INT_MAX - 100 + 200 would be 100 too large for an int, so the clock is held at INT_MAX.
  ChargeMoveTime(0, kWhite);
  EXPECT_EQ(clocks.clock_remaining[kWhite], INT_MAX);
}

// The search's state, as a time check sees it.
struct Moment {
  const char* name;
  int depth;
  Centiseconds elapsed;
  int searched;  // root moves begun
  bool failed_low;
  int value;  // the best score so far; last_iteration_value is 0
  SearchMoment moment;
  bool easy;
  // The answer that TimeCheckAndStatus must give.
  bool stop;
};

// The target is 1000 and the limit 3000 in each row. At the target the search stops between root
// moves but goes on inside one, unless that is the first; past the limit it stops there too. A
// fail low, a score 50 below the last iteration's or a depth of 2 keeps it going at 2900. An easy
// move ends it from 360 on.
TEST_F(Time, StopsWhenTheTimeIsUsedWell) {
  // A best score equal to this alpha means that no root move has raised it yet.
  constexpr int kAlpha = -16;
  constexpr SearchMoment kInside = SearchMoment::kInsideRootMove;
  constexpr SearchMoment kBetween = SearchMoment::kBetweenRootMoves;
  // name, depth, elapsed, moves begun, failed low, best so far, moment, easy move, stops
  const Moment kCases[] = {
      {"before the target", 5, 999, 3, false, 0, kBetween, false, false},
      {"at the target, inside a root move", 5, 1000, 3, false, 0, kInside, false, false},
      {"at the target, between root moves", 5, 1000, 3, false, 0, kBetween, false, true},
      {"at the target, the first move without a score", 5, 1000, 1, false, kAlpha, kInside, false,
       true},
      {"at the target, inside the first move", 5, 1000, 1, false, 0, kInside, false, true},
      {"past the limit", 5, 3001, 3, false, 0, kInside, false, true},
      {"after a fail low", 5, 2900, 3, true, 0, kBetween, false, false},
      {"a score that has dropped", 5, 2900, 3, false, -50, kBetween, false, false},
      {"an easy move", 5, 360, 3, false, 0, kInside, true, true},
      {"an easy move, sooner", 5, 359, 3, false, 0, kInside, true, false},
      {"the first iterations", 2, 2900, 3, false, 0, kBetween, false, false},
  };
  for (const Moment& test : kCases) {
    // Four entries, because a single legal move falls under a rule of its own. The assignment also
    // clears the marks of the previous row. Entries are then marked from the front, so a count of
    // 1 means that the first move is still being searched.
    root_moves.root_entries.assign(4, {});
    for (int i = 0; i < test.searched; ++i) root_moves.root_entries[i].searched = true;
    root_moves.root_entries[0].failed_low = test.failed_low;
    // With the start at 0, `now` is itself the time used.
    search_state.search_clock_start = 0;
    now = test.elapsed;
    time_limits.target_time = 1000;
    time_limits.absolute_time_limit = 3000;
    // Far above the elapsed times here, so that a clock running out does not decide a row.
    clocks.clock_remaining[kWhite] = 100000;
    search_state.deepening_depth = test.depth;
    search_state.root_alpha = kAlpha;
    search_state.root_value = test.value;
    search_state.last_iteration_value = 0;
    root_moves.easy_move = test.easy;
    EXPECT_EQ(TimeCheckAndStatus(test.moment), test.stop) << test.name;
  }
}

// The limit of 100000 is out of reach, which leaves two other bounds to see. A fail low lets the
// search run to about six times the target: 5999 goes on, 6001 stops. The clock must also keep
// three seconds: with 2000 used, 2300 leaves 300 and goes on, while 2299 leaves 299 and stops.
TEST_F(Time, AFailLowMayTakeMoreTimeButNotTheLastSeconds) {
  root_moves.root_entries.assign(4, {});
  root_moves.root_entries[0].searched = root_moves.root_entries[1].searched = true;
  root_moves.root_entries[0].failed_low = true;
  time_limits.target_time = 1000;
  time_limits.absolute_time_limit = 100000;
  search_state.deepening_depth = 8;
  const struct {
    Centiseconds elapsed, clock;
    bool stop;
  } kCases[] = {
      {5999, 100000, false}, {6001, 100000, true}, {2000, 2299, true}, {2000, 2300, false}};
  for (const auto& [elapsed, clock, stop] : kCases) {
    now = elapsed;
    clocks.clock_remaining[kWhite] = clock;
    EXPECT_EQ(TimeCheckAndStatus(SearchMoment::kBetweenRootMoves), stop) << elapsed << " " << clock;
  }
}

// At depth 2 the first iteration is done, and with one root move there is nothing to choose
// between, so the search ends. While pondering it goes on at the same depth.
TEST_F(Time, OneLegalMoveNeedsOneIteration) {
  root_moves.root_entries.assign(1, {});
  const struct {
    int depth;
    bool pondering, stop;
  } kCases[] = {{1, false, false}, {2, false, true}, {2, true, false}};
  for (const auto& [depth, pondering, stop] : kCases) {
    const Override ponder(running_search,
                          pondering ? Running(SearchKind::kPonder) : RunningSearch{});
    search_state.deepening_depth = depth;
    EXPECT_EQ(TimeCheckAndStatus(SearchMoment::kBetweenRootMoves), stop) << depth;
  }
}

TEST_F(Time, ASearchForItsOwnMoveEndsAtItsTarget) {
  // Each reading of the clock moves it on: the search knows only that time passes.
  ClockCentiseconds = [] { return now += 1; };
  const Override mode(time_control.sudden_death_state, SuddenDeath::kNow);
  const Override clock(clocks.clock_remaining[kWhite], 4000);
  const Override other(clocks.clock_remaining[kBlack], 4000);
  const Override pondering(search_settings.ponder_enabled, false);
  display_settings.display_mask = 0;
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 0;
  // Results kept from earlier searches would change how far this one gets.
  ClearHashTables();
  const int score = IterativeSearch({.side = kWhite}).score;
  EXPECT_GT(search_state.deepening_depth, 2);
  // The target is added as slack, since a search notices that its time is over only at its next
  // look at the clock.
  EXPECT_LT(now - search_state.search_clock_start,
            time_limits.absolute_time_limit + time_limits.target_time);
  EXPECT_TRUE(IsLegalMove(BoardOf(kStartFen), FirstMove(BestLine())));
  EXPECT_LT(std::abs(score), 100);
}

TEST_F(Time, ASearchStoppedBeforeItsFirstScoreStillHasAMove) {
  // Every look at the clock finds a minute gone.
  ClockCentiseconds = [] { return now += kMinute; };
  const Override mode(time_control.sudden_death_state, SuddenDeath::kNow);
  // Five seconds, less than one step of this clock, so the time is already gone at the first look
  // after the start.
  const Override own(clocks.clock_remaining[kWhite], 500);
  const Override other(clocks.clock_remaining[kBlack], 500);
  display_settings.display_mask = 0;
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 0;
  const Board board = BoardOf(kKiwipete);
  StartGameFrom(board);
  ClearHashTables();
  IterativeSearch({.side = kWhite});
  EXPECT_TRUE(search_state.time_abort);
  EXPECT_EQ(search_state.deepening_depth, 1);
  // The abort falls in the first iteration, so no completed iteration stands behind this move.
  EXPECT_TRUE(IsLegalMove(board, FirstMove(BestLine())));
}

}  // namespace
