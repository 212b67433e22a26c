// What the engine's searches have left for the game. Only the main thread writes here; playing a
// game move reads and forgets parts of it, so it lives on the board's floor.
#pragma once

#include <string>

#include "common/move.h"
#include "common/types.h"

// What the engine's last search found, and what its searches have taught it about the game.
struct LastSearch {
  Variation previous_variation;
  int previous_score = 0;
  int last_search_score = 0;  // of the last move that the engine played
  int last_mate_score = 0;
  BySide<int> draw_value = {0, 0};
  MoveWord ponder_move = kNoMove;
  std::string hint_text;
  std::string book_text;
  int moves_since_book = 0;
  int predicted_count = 0;
  int game_learn_value = 0;
};

inline LastSearch last_search;
