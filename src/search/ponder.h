// Thinking on the opponent's time.
#pragma once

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
  int ponder_score = 0;  // the ponder search's, which stands when its result does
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

// Guesses the move of the side to move, leaves the guess in ponder_move and hint_text, and searches
// the engine's reply; the turn has the result and the score. Meanwhile wtm, full_move_number and
// GameBoard() go on showing the game without the guess. Does nothing when input is waiting, or
// could not interrupt it.
void PonderSearch();
