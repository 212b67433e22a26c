// Thinking on the opponent's time.
#pragma once

enum class PonderResult {
  kNotPondered,
  kPredictedMove,  // it was played, and the search went on as the engine's own: its result stands
  kFinished,       // the search ended by itself; its result stands if ponder_move is played
  kInterrupted,    // a line has ended the search, and is still to be carried out
};

inline int ponder_score = 0;

// Guesses the move of the side to move, leaves the guess in ponder_move and hint_text, and searches
// the engine's reply. Meanwhile wtm, full_move_number and GameBoard() go on showing the game
// without the guess. Does nothing when input is waiting, or could not interrupt it.
PonderResult PonderSearch();
