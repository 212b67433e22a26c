// What the running search shares between its threads, and what it leaves for its caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/block.h"
#include "common/clock.h"
#include "common/game_state.h"
#include "common/shared.h"

// search_abort makes every node return at once; every node reads it, so it has a cache line of its
// own. search_state.time_abort says that the time is up: no further root move is begun, and the
// statistics are shown as after any finished search.
alignas(kCacheLine) inline Shared<bool> search_abort = false;

// A node that sees this returns 0 without storing or reporting anything.
inline bool Stopped(const SmpBlock& block) { return search_abort | block.abandon; }

// The most moves that the answer to a test position may list.
constexpr std::size_t kMaxSolutionMoves = 16;

// What the running search shares between its threads and leaves for its caller, apart from the
// stop word above.
struct SearchState {
  Shared<bool> time_abort = false;

  // The iteration under way. Changed only while the main thread searches alone.
  int deepening_depth = 0;
  int root_alpha = 0;
  int root_beta = 0;
  int last_iteration_value = 0;  // of the last iteration that ended inside its window
  int search_tablebase_men = 0;

  Shared<int> root_value = 0;  // the best of this iteration so far
  Shared<int> best_move_depth = 0;
  bool book_move_chosen = false;

  Shared<Centiseconds> search_clock_start = 0;
  Shared<Centiseconds> move_clock_start = 0;  // later than that, if the search began as pondering
  Centiseconds search_end_time = 0;
  Shared<std::uint64_t> nodes_per_second = 1'000'000;

  // Set for a search begun again for the same move: it goes on with the time that the move has
  // already taken. Read and cleared as the search begins.
  bool resume_move_clock = false;

  // The last variation shown, or the book's moves. Under print_lock while threads search.
  std::string commentary_text;

  // The answer to a test position; no moves outside a test.
  std::vector<MoveWord> solution_moves;
  bool solution_is_avoid = false;
};
inline SearchState search_state;

inline Centiseconds SearchElapsed() {
  return ClockCentiseconds() - search_state.search_clock_start;
}

inline bool SolvesTest(MoveWord move) {
  return (std::ranges::count(search_state.solution_moves, move) > 0) !=
         search_state.solution_is_avoid;
}

// The number of the move searched for: pondering on a move of Black's is one ahead of the game.
inline int RootMoveNumber() {
  return game_state.full_move_number + (game_state.wtm == kBlack && game_state.own_side == kWhite);
}
