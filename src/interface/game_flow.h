// What the commands leave for the main loop to do at its next turn, what it keeps between the
// steps of a turn, and how the turn goes on after a search. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "common/clock.h"
#include "search/request.h"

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

// What the lines read during a ponder, analysis or own search have done to it, for the loop that
// started the search.
enum class PendingInput {
  kNone,
  kPredictedMove,           // the predicted move came, and the search goes on as the engine's own
  kLine,                    // a line ended the search, and waits in the game flow's pending_line
  kLineAfterPredictedMove,  // the predicted move came, and then a line ended the search
};

enum class PonderResult {
  kNotPondered,
  kPredictedMove,  // it was played, and the search went on as the engine's own: its result stands
  kFinished,       // the search ended by itself; its result stands if ponder_move is played
  kInterrupted,    // a line has ended the search, and is still to be carried out
  // The predicted move came, and then a line ended the search that the move had made the engine's
  // own: the move belongs to the game all the same, and the line is still to be carried out.
  kPredictionInterrupted,
};

// What decides the main loop's turn. The input read during a search and pondering set it, the
// commands that end a game or withdraw the move mark it, and the main loop reads it. Main thread
// only.
struct Turn {
  PendingInput pending_input_state = PendingInput::kNone;
  PonderResult ponder_result = PonderResult::kNotPondered;
  SearchResult ponder_search;  // which stands when its result does
  bool new_game_pending = false;
  // Set while the engine thinks, when a line has made the move it is thinking of pointless.
  bool move_withdrawn = false;

  // Whether a line ended the search and waits to be carried out.
  bool LineWaiting() const {
    return pending_input_state == PendingInput::kLine ||
           pending_input_state == PendingInput::kLineAfterPredictedMove;
  }
};
inline Turn turn;
