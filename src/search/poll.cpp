/*
 * Reads the clock and the input from inside the search, each at its own pace. A thread whose
 * poll_countdown runs out calls Poll, which refills the count. On the main thread of a running
 * search it then checks the time, and the input only when that is due. BeginPolling sets up both
 * counts, and PacePolling resizes the input interval from the node rate.
 */
#include "search/poll.h"

#include "common/game_state.h"
#include "common/input.h"
#include "common/threads.h"
#include "evaluate/search_terms.h"
#include "search/host.h"
#include "search/request.h"
#include "search/settings.h"
#include "search/state.h"
#include "search/time_control.h"

namespace {

// The clock is cheap to read. The input takes a system call, and is looked at less often: every
// nodes_between_checks, or after kLongestDeafness if the nodes turn out slower than expected.
constexpr int kNodesBetweenClockChecks = 2048;
constexpr int kSlowNodesBetweenClockChecks = 16;
constexpr Centiseconds kLongestDeafness = 25;

struct InputSchedule {
  int nodes_between_checks = 1'000'000;
  int nodes_until_input = 0;
  Centiseconds last_input_check = 0;
};
InputSchedule input_schedule;

int ClockInterval() {
  return search_terms.skill_level < kFullSkill ? kSlowNodesBetweenClockChecks
                                               : kNodesBetweenClockChecks;
}

void ScheduleInputCheck() {
  // The interval is meant for all threads together, but only the main thread counts it down:
  // 1,000,000 nodes with 4 threads leave 250,000 for it.
  input_schedule.nodes_until_input = input_schedule.nodes_between_checks / SearchThreadCount();
  input_schedule.last_input_check = ClockCentiseconds();
}

bool InputCheckIsDue() {
  input_schedule.nodes_until_input -= ClockInterval();
  return input_schedule.nodes_until_input <= 0 ||
         ClockCentiseconds() - input_schedule.last_input_check >= kLongestDeafness;
}

}  // namespace

void BeginPolling() {
  poll_countdown = ClockInterval();
  ScheduleInputCheck();
}

void PacePolling() {
  const std::uint64_t rate = search_state.nodes_per_second;
  const int checks_a_second = time_limits.target_time > 3 * kSecond   ? 10
                              : time_limits.target_time > kSecond / 2 ? 100
                                                                      : 1000;
  const auto nodes = AskedFor(SearchKind::kAnalysis) ? std::min<std::uint64_t>(rate, 100'000)
                                                     : rate / checks_a_second;
  // A rate of 2,000,000 with a target above three seconds gives 200,000 nodes. The new interval is
  // used from the next ScheduleInputCheck on.
  input_schedule.nodes_between_checks = int(std::clamp<std::uint64_t>(nodes, 10'000, 1'000'000));
}

void Poll(int thread, int ply) {
  poll_countdown = ClockInterval();
  if (thread != 0 || !SearchIsRunning() || search_abort) return;
  if (TimeCheckAndStatus(SearchMoment::kInsideRootMove)) {
    search_state.time_abort = true;
    search_abort = true;
  } else if (InputCheckIsDue()) {
    if (InputAvailable(FileLinesNow())) HandleSearchInput(ply);
    // Scheduled after the input is handled, so that the time a command takes is not counted as
    // deafness.
    ScheduleInputCheck();
  }
}
