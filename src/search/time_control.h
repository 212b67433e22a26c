// The time for a move: planning it, watching it, and charging it to a clock.
#pragma once

#include <string_view>

#include "common/clock.h"
#include "common/shared.h"
#include "common/types.h"

enum class SearchPurpose { kMove, kPonderMove, kAnnotation };

// The plan for the move being searched.
struct TimeLimits {
  Shared<Centiseconds> target_time = kSecond;
  Shared<Centiseconds> absolute_time_limit = 0;
};
inline TimeLimits time_limits;

// Seconds, from ss, m:ss or h:mm:ss. Other characters are reported and passed over; a time too
// large for an int is cut to the largest.
int ParseClockText(std::string_view text);

// Sets both times of time_limits for own_side in the game's position.
void PlanMoveTime(SearchPurpose purpose);

// Sets only the limit, without a word: it guards the work that comes before the plan.
void LimitMoveTime(SearchPurpose purpose);

// Takes a move's time off the side's clock, and adds what the time control gives.
void ChargeMoveTime(Centiseconds used, Side side);

// Between root moves a search can stop at no loss; inside one it loses that move's work.
enum class SearchMoment { kInsideRootMove, kBetweenRootMoves };

// Whether the search must stop for time. Also prints the status line when it is due.
bool TimeCheckAndStatus(SearchMoment moment);
