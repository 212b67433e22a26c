// Thinking on the opponent's time.
#pragma once

// Guesses the move of the side to move, leaves the guess in ponder_move and hint_text, and searches
// the engine's reply; the turn has the result and the score. Meanwhile wtm, full_move_number and
// GameBoard() go on showing the game without the guess. Does nothing when input is waiting, or
// could not interrupt it.
void PonderSearch();
