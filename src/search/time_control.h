// The time for a move: planning it, watching it, and charging it to a clock.
#pragma once

#include <string>

#include "common/clock.h"
#include "common/shared.h"
#include "common/types.h"
#include "search/clocks.h"

enum class SearchPurpose { kMove, kPonderMove, kAnnotation };

// What a move's plan reads beside the time control and the clocks.
struct PlanInputs {
  Side side = kWhite;
  int move_number = 1;   // of the move planned
  int piece_points = 0;  // of both sides, pawns apart: the more are left, the longer the game
  int moves_since_book = 0;
  bool pondering = false;       // pondering gives some of the time back
  Centiseconds fixed_time = 0;  // a time for every move in place of the clock; 0 for none
  bool interface_keeps_clock = false;
  bool tenth = false;  // a tenth of a move's time: the guess of a move to ponder, the book's search
};

struct TimePlan {
  Centiseconds target = 0;
  Centiseconds limit = 0;
  Centiseconds surplus = 0;  // time in hand beyond the control's even share
  Centiseconds book_extra = 0;
  std::string warning = "";
};

TimePlan MakePlan(const TimeControl& control, const Clocks& clock, const PlanInputs& inputs);

// The inputs of the move that the root block's position is searched for, by own_side.
PlanInputs PlanInputsNow(SearchPurpose purpose);

// The plan for the move being searched.
struct TimeLimits {
  Shared<Centiseconds> target_time = kSecond;
  Shared<Centiseconds> absolute_time_limit = 0;
};
inline TimeLimits time_limits;

// Plans the move, shows the plan, and sets both times of time_limits by it. A plan of a centisecond
// or less is the caller's to act on.
TimePlan PlanMoveTime(SearchPurpose purpose, const PlanInputs& inputs);

// The usage percent is given up once a plan has come to nothing: there is no time left to bias.
void DropUsageAfterEmptyPlan(const TimePlan& plan);

// Sets only the limit, without a word: it guards the work that comes before the plan.
void LimitMoveTime(SearchPurpose purpose);

// Between root moves a search can stop at no loss; inside one it loses that move's work.
enum class SearchMoment { kInsideRootMove, kBetweenRootMoves };

// Whether the search must stop for time. Also prints the status line when it is due.
bool TimeCheckAndStatus(SearchMoment moment);
