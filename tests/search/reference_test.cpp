/*
 * Searches each position of a table afresh to the row's depth and compares node count, score and
 * first move as one string, so a difference in one fails.
 */
#include <gtest/gtest.h>

#include "support/searching.h"

namespace {

TEST(Search, MatchesTheReferenceNodeForNode) {
  for (const auto& row : ReadTable("search.tsv")) {
    ASSERT_EQ(row.size(), 5u) << row[0];
    const Board board = BoardOf(row[0]);
    const int score = SearchAfresh(board, std::stoi(row[1]));
    EXPECT_EQ(Format("%d %d %s", int(root_block.node_count), score,
                     SanText(board, FirstMove(BestLine())).c_str()),
              row[2] + " " + row[3] + " " + row[4])
        << row[0] << " at depth " << row[1];
  }
}

}  // namespace
