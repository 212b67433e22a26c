/*
 * Stores book learning through shared search state, then exits or leaves stop flags for a running
 * search.
 */
#include "interface/ending.h"

#include "board/last_search.h"
#include "book/learn.h"
#include "common/game_state.h"
#include "common/threads.h"
#include "search/state.h"

void StoreLearningWith(int value) {
  last_search.game_learn_value = value;
  StoreBookLearning();
}

void EndProgram() {
  search_abort = true;
  activity.quit_requested = true;
  // Zero right after a book move, when nothing is stored.
  if (last_search.moves_since_book)
    StoreLearningWith(LearnValueOfScore(last_search.last_search_score));
  if (SearchIsRunning()) return;
  StopThreadsAndExit(0);
}
