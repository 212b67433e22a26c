/*
 * Sets both clocks and move counts, then charges each move against them.
 */
#include "search/clocks.h"

#include <algorithm>
#include <climits>

#include "common/output.h"

void StartClocks() {
  clocks.clock_remaining = {time_control.control_time, time_control.control_time};
  RestartMoveCounts();
}

void RestartMoveCounts() {
  clocks.moves_to_control = {time_control.control_moves, time_control.control_moves};
}

void ChargeMoveTime(Centiseconds used, Side side) {
  // An overrun is not carried on: with 500 left and 700 used the clock is 0, and later additions
  // start from that.
  Centiseconds clock = std::max<Centiseconds>(clocks.clock_remaining[side] - used, 0);
  if (--clocks.moves_to_control[side] <= 0) {
    // The state is shared, so the first side to reach its control sets kNow for both.
    if (time_control.sudden_death_state == SuddenDeath::kAfterControl)
      time_control.sudden_death_state = SuddenDeath::kNow;
    clocks.moves_to_control[side] = time_control.later_control_moves;
    clock += time_control.later_control_time;
    EmitMessage(kShowAlways, "time control reached (%s)\n", SideName(side));
  }
  clocks.clock_remaining[side] =
      int(std::clamp<Centiseconds>(clock + time_control.time_increment, 0, INT_MAX));
}
