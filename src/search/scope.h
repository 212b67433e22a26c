#pragma once

#include "board/game.h"
#include "common/game_state.h"
#include "common/threads.h"
#include "evaluate/personality.h"

// While one of these exists, the root block is the search's and the game is shown_position. What
// had to wait for the search is done when the last one goes.
class SearchScope {
 public:
  SearchScope() {
    shown_position = GameBoard();
    ++search_nesting;
  }

  ~SearchScope() {
    if (--search_nesting > 0) return;
    if (activity.quit_requested) StopThreadsAndExit(0);
    ApplyPendingTerms();
  }

  SearchScope(const SearchScope&) = delete;
  SearchScope& operator=(const SearchScope&) = delete;
};
