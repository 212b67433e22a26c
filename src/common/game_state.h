// Where the game stands, apart from the men on the board, which the root block holds. Only the
// main thread writes here.
#pragma once

#include <string>

#include "common/move.h"
#include "common/shared.h"

// Who is to move, at which move of which game, and whose side the engine takes.
struct GameProgress {
  Side wtm = kWhite;
  Shared<int> full_move_number = 1;
  std::string start_position_text;  // a FEN; empty for the standard position
  bool game_ended = false;
  bool moves_played = false;
  bool force_flag = false;
  // An interface gave a position that could not be set up: any move would be one from another
  // position, so the engine plays none until it is given a position or a new game.
  bool position_refused = false;
  Side own_side = kBlack;
  Side root_side_to_move = kBlack;  // the side of the engine's last search for a move
  MoveWord last_opponent_move = kNoMove;
};

inline GameProgress game_state;

// What the engine is busy with, apart from the search under way, which the search itself keeps.
struct Activity {
  Shared<bool> analysis_active = false;  // the analysis loop runs, between its searches too
  bool quit_requested = false;           // carried out when the search under way has returned
};

inline Activity activity;
