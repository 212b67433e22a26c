// What the commands leave for the main loop to do at its next turn, and what it keeps between the
// steps of a turn. Main thread only. How the turn goes on after a search, and what pondering came
// to, is the turn's own record (search/ponder.h).
#pragma once

#include <string>
#include <vector>

#include "common/clock.h"

struct GameFlow {
  bool draw_offer_received = false;  // the opponent offers a draw: answered after the search
  bool draw_offered = false;         // the engine offered one with its last move
  bool feature_done_sent = false;

  // Numbers of "ping"s that the engine answers once it has played the move it is thinking of.
  // Every one gets its answer, whatever its number.
  std::vector<int> pending_pongs;

  Centiseconds opponent_start_time = 0;
  Centiseconds opponent_end_time = 0;

  // The score that the turn works with: the search's, the ponder search's, or a claimed draw's.
  int working_score = 0;

  int resign_streak = 0;  // searches in a row whose score was low enough to resign
  int draw_streak = 0;    // searches in a row whose score was the draw score

  // The line that the main loop is carrying out: the one it read, or the one that ended a search
  // and waits for the loop that started the search (the main loop or the analysis loop).
  std::string pending_line;
};
inline GameFlow game_flow;
