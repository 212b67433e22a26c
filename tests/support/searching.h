// Searches inside the test's own process.
#pragma once

#include "board/game.h"
#include "common/settings.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/state.h"
#include "support/chess.h"
#include "support/files.h"

// As a newly started engine would search, without a look at the input, and by default without a
// word.
inline int SearchAfresh(const Board& board, int depth, int shown = 0) {
  display_settings.display_mask = shown;
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = depth;
  StartGameFrom(board);
  ClearHashTables();
  return IterativeSearch({.side = board.side}).score;
}

// What the commands and the time checks see while a search of this kind runs.
inline RunningSearch Running(SearchKind kind) {
  return {.under_way = true, .kind = kind, .asker = kind};
}
