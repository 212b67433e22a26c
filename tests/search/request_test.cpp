#include "search/request.h"

#include <gtest/gtest.h>

#include "board/legality.h"
#include "common/override.h"
#include "search/iteration.h"
#include "support/searching.h"

namespace {

// The result is the search's line, and once the search has returned no search is seen running:
// the commands refused during one are taken again.
TEST(SearchRequest, AnswersWithItsLineAndLeavesNoSearchRunning) {
  const Board board = BoardOf(kKiwipete);
  display_settings.display_mask = 0;
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 3;
  StartGameFrom(board);
  ClearHashTables();
  const SearchResult result = IterativeSearch({.side = board.side, .kind = SearchKind::kSuite});
  EXPECT_TRUE(IsLegalMove(board, result.move));
  EXPECT_EQ(FirstMove(result.line), result.move);
  EXPECT_EQ(result.score, search_state.last_iteration_value);
  EXPECT_FALSE(running_search.under_way);
  EXPECT_FALSE(ThinkingOnOwnTime() || ThinkingOnOpponentsTime());
  search_limits.fixed_search_depth = 0;
}

// The predicted move may come while the book searches among its moves for the ponder search: both
// go on as the engine's own, and the book's search is still the book's.
TEST(RunningSearch, APredictedMoveMakesThePonderSearchTheEnginesOwn) {
  const struct {
    SearchKind kind, asker;
  } kCases[] = {{SearchKind::kPonder, SearchKind::kPonder},
                {SearchKind::kBook, SearchKind::kPonder}};
  for (const auto [kind, asker] : kCases) {
    const Override running(running_search,
                           RunningSearch{.under_way = true, .kind = kind, .asker = asker});
    EXPECT_TRUE(ThinkingOnOpponentsTime());
    TakePonderSearchAsOwn();
    EXPECT_TRUE(ThinkingOnOwnTime());
    EXPECT_FALSE(ThinkingOnOpponentsTime());
    EXPECT_EQ(SearchingBookMoves(), kind == SearchKind::kBook);
  }
}

}  // namespace
