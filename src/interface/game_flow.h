// What the commands leave for the main loop to do at its next turn, and what it keeps between the
// steps of a turn. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "common/clock.h"
#include "search/ponder.h"

inline bool new_game_pending = false;
inline bool draw_offer_received = false;  // the opponent offers a draw: answered after the search
inline bool draw_offered = false;         // the engine offered one with its last move
inline bool feature_done_sent = false;

// Numbers of "ping"s that the engine answers once it has played the move it is thinking of. Every
// one gets its answer, whatever its number.
inline std::vector<int> pending_pongs;

inline PonderResult ponder_result = PonderResult::kNotPondered;

inline Centiseconds opponent_start_time = 0;
inline Centiseconds opponent_end_time = 0;

inline int resign_streak = 0;  // searches in a row whose score was low enough to resign
inline int draw_streak = 0;    // searches in a row whose score was the draw score

// Set while the engine thinks, when a line has made the move it is thinking of pointless.
inline bool move_withdrawn = false;

// Set when a line ended the search that the predicted move had made the engine's own: the move
// belongs to the game all the same.
inline bool predicted_move_interrupted = false;

// The line that the main loop is carrying out: the one it read, or the one that ended a search and
// waits for the loop that started the search (the main loop or the analysis loop).
inline std::string pending_line;
