/*
 * Runs real searches in this process, captures what they print and reads the moves back out of the
 * text. PrintedLines sets up and runs a search, MovesOf picks the moves from a line, and
 * ExpectLegalLines plays them from the root. The later tests do the same with the list of root
 * moves from PrepareRootMoves. Settings, tables, last_search and root_block are global, so a value
 * set by one test is still there for the next unless it is set again.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "board/last_search.h"
#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/threads.h"
#include "search/root.h"
#include "search/settings.h"
#include "search/split.h"
#include "support/searching.h"

namespace {

// What a search prints, with each variation's continuation lines joined to it.
std::vector<std::string> PrintedLines(
    const Board& board, int depth, const std::function<void()>& before = [] {}) {
  display_settings.display_mask = kShowChanges | kShowVariation | kShowMoveNumbers;
  search_settings.output_node_threshold = 0;
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = depth;
  StartGameFrom(board);
  ClearHashTables();
  // Comes after the new game and the clearing, which could undo what it plants, and before the
  // capture, so that nothing it prints mixes with the search's output.
  before();
  testing::internal::CaptureStdout();
  IterativeSearch({.side = board.side});
  std::istringstream text(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with(std::string(36, ' ')) && !lines.empty()) {
      // Keeps one of the 36 leading spaces, which separates the last move so far from the first
      // one of the continuation.
      lines.back() += line.substr(35);
    } else {
      lines.push_back(line);
    }
  }
  return lines;
}

// The moves of a printed variation, or of a fail-high or fail-low line, with their marks.
std::vector<std::string> MovesOf(const std::string& line) {
  std::istringstream words(line);
  std::string depth, time, score;
  // A variation is indented by at least 15 spaces and opens with a depth, a time and a score; a
  // line of any other shape gives no moves.
  if (!line.starts_with(std::string(15, ' ')) || !(words >> depth >> time >> score)) return {};
  // A depth may carry an arrow: "5->" is read as 5.
  if (depth.ends_with("->")) depth.resize(depth.size() - 2);
  if (depth.empty() || !std::ranges::all_of(depth, [](char c) { return std::isdigit(c); })) {
    return {};
  }
  std::vector<std::string> moves;
  for (std::string word; words >> word;) {
    // The moves end at the first remark. From "1. e4 e5 2. Nf3 <HT>" this keeps e4, e5 and Nf3.
    if (word.starts_with("tb=") || word == "<HT>" || word.starts_with("(")) break;
    if (word.back() == '.' || word == "...") continue;
    moves.push_back(word);
  }
  return moves;
}

// Every variation printed is a line of legal moves from the root.
void ExpectLegalLines(const Board& root, const std::vector<std::string>& lines) {
  int variations = 0;
  for (const std::string& line : lines) {
    std::vector<std::string> moves = MovesOf(line);
    if (moves.empty()) continue;
    ++variations;
    Board board = root;
    for (std::string move : moves) {
      if (move.back() == '!' || move.back() == '?') move.pop_back();
      const MoveWord word = ParseMoveText(board, move, Report::kSilent);
      ASSERT_TRUE(word) << move << " in " << line << "\n" << FenText(root);
      // Writing the parsed move again must give the same text, so a move that is legal but printed
      // in the wrong form fails too.
      ASSERT_EQ(SanText(board, word), move) << line;
      board = AfterMove(board, word);
    }
  }
  // Without this, a search that prints nothing, or a layout that MovesOf cannot read, would pass.
  // The root must therefore have a legal move, which the callers see to.
  EXPECT_GT(variations, 0) << FenText(root);
}

TEST(Lines, EveryPrintedVariationIsLegal) {
  int position = 0;
  ForRandomPositions(6, [&](const Board& board) {
    // Takes every 41st position, as each one costs a whole search.
    if (++position % 41 || LegalMoves(board).empty()) return;
    ExpectLegalLines(board, PrintedLines(board, 5));
  });
}

// Every reply position claims an exact score, and a continuation that cannot be played.
void PlantBogusLines(const Board& root) {
  const auto block = std::make_unique<SmpBlock>();
  for (const MoveWord move : LegalMoves(root)) {
    const Board after = AfterMove(root, move);
    block->board_state = after.position;
    Variation& line = block->ply_variation[1];
    // The root must be one where each move leaves a legal reply, since the first reply opens the
    // planted line.
    const MoveWord legal = LegalMoves(after).moves[0];
    const MoveWord bogus[] = {legal, EncodeMove(kA1, kH8, kQueen), EncodeMove(kE1, kE8, kKing),
                              0x1fffff, legal};
    std::ranges::copy(bogus, &line.moves[2]);
    // The line starts at ply 2, in the slot of ply 1, as in a search: five moves fill moves[2] to
    // moves[6], and pathl is 7.
    line.pathl = 2 + int(std::size(bogus));
    TransRefStore(*block, 2, kMaxPly, after.side, Bound::kExact, 0, legal);
  }
}

TEST(Lines, ALineFromTheTableIsCutWhereItStopsBeingLegal) {
  const Board root = BoardOf(kKiwipete);
  const std::vector<std::string> lines = PrintedLines(root, 3, [&] { PlantBogusLines(root); });
  ExpectLegalLines(root, lines);
  // The root move and the one legal reply stand at 1 and 2, so pathl is at most 3 once the queen
  // move from a1 is cut off.
  EXPECT_LE(BestLine().pathl, 3);
  EXPECT_TRUE(IsLegalMove(root, FirstMove(BestLine())));
}

// With many threads that split at every chance and a table so small that they overwrite each
// other's entries, the lines that reach the root come from many blocks and half-written entries.
// None of that may be printed or played.
TEST(Lines, ManyThreadsPrintAndPlayOnlyLegalLines) {
  struct Setting {
    int threads;
    bool root_split;
    std::size_t table_entries;
  };
  const Setting kSettings[] = {{8, true, 16}, {4, false, 64}, {16, true, kDefaultTransRefEntries}};
  search_settings.split_min_nodes = 50;
  search_settings.stop_idle_helpers = false;
  for (const auto [threads, root_split, table_entries] : kSettings) {
    search_settings.thread_limit = threads;
    search_settings.root_split_enabled = root_split;
    ResizeTransRefTable(table_entries);
    int position = 0, splits = 0;
    ForRandomPositions(6, [&](const Board& board) {
      if (++position % 211 || LegalMoves(board).empty()) return;
      ExpectLegalLines(board, PrintedLines(board, 6));
      splits += split_statistics.split_count;
      EXPECT_TRUE(IsLegalMove(board, FirstMove(BestLine()))) << FenText(board);
      // The moves start at index 1 and pathl is one past the last, so pathl - 1 is their number.
      // Equality means that no part of the line is illegal.
      EXPECT_EQ(int(LegalPart(BoardAt(root_block, 1, board.side), BestLine()).size()),
                BestLine().pathl - 1)
          << FenText(board);
    });
    const Board root = BoardOf(kKiwipete);
    ExpectLegalLines(root, PrintedLines(root, 6, [&] { PlantBogusLines(root); }));
    EXPECT_TRUE(IsLegalMove(root, FirstMove(BestLine())));
    // A search that never split would prove nothing about threads. The count of the last search,
    // on kKiwipete, is added here because the sum above covers the random positions alone.
    EXPECT_GT(splits + split_statistics.split_count, 0) << threads << " threads";
  }
  // These values are shared by the whole process; left alone, later tests would search with up to
  // 16 threads and split at 50 nodes.
  ResizeTransRefTable(kDefaultTransRefEntries);
  search_settings.thread_limit = 0;
  search_settings.split_min_nodes = 2000;
  search_settings.root_split_enabled = true;
  StopHelperThreads();
}

TEST(Lines, AFailHighShowsTheMoveThatFailedHigh) {
  const Board board = BoardOf("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
  const auto expect_far_lower = [] {
    last_search.previous_variation.found_depth = 3;
    // Far below what this level position is worth, so the first window lies too low. Its upper
    // edge is 16 above the expected score: -600 + 16 is -584, printed as -5.84.
    last_search.previous_score = -600;
  };
  const std::vector<std::string> lines = PrintedLines(board, 4, expect_far_lower);
  ExpectLegalLines(board, lines);
  const auto fail_high = std::ranges::find_if(
      lines, [](const std::string& line) { return line.find("++") != line.npos; });
  ASSERT_NE(fail_high, lines.end());
  EXPECT_NE(fail_high->find("(>-5.84)"), fail_high->npos) << *fail_high;
  const std::vector<std::string> moves = MovesOf(*fail_high);
  ASSERT_EQ(moves.size(), 1u) << *fail_high;
  EXPECT_EQ(moves[0].back(), '!');
  EXPECT_TRUE(IsLegalMove(board, FirstMove(BestLine())));
}

// The bounds that the fail-high and fail-low lines show, in order.
std::vector<std::string> FailedBounds(const std::vector<std::string>& lines) {
  std::vector<std::string> bounds;
  for (const std::string& line : lines) {
    const std::size_t open = line.find(" (");
    if (line.find("++") == line.npos && line.find("--") == line.npos) continue;
    if (open == line.npos) continue;
    // Skips the space and the parenthesis: " (>-5.84)" gives ">-5.84".
    bounds.push_back(line.substr(open + 2, line.find(')', open) - open - 2));
  }
  return bounds;
}

// The distance from the expected score doubles with each failure: 16, 32, 64 and so on up to 1024.
// From -2000 that gives -1984, -1968, -1936 and at last -976, printed as -9.76. The second case
// mirrors it downwards.
TEST(Lines, AFailingWindowWidensByGrowingSteps) {
  const Board board = BoardOf("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
  const struct {
    int previous_score;
    std::vector<std::string> bounds;
  } kCases[] = {
      {-2000, {">-19.84", ">-19.68", ">-19.36", ">-18.72", ">-17.44", ">-14.88", ">-9.76"}},
      {2000, {"<+19.84", "<+19.68", "<+19.36", "<+18.72", "<+17.44", "<+14.88", "<+9.76"}},
  };
  for (const auto& [score, bounds] : kCases) {
    const auto expect = [&] {
      last_search.previous_variation.found_depth = 3;
      last_search.previous_score = score;
    };
    EXPECT_EQ(FailedBounds(PrintedLines(board, 4, expect)), bounds) << score;
  }
}

// The keys of the root moves, as the list of them shows them.
std::map<std::string, int> RootKeys(
    const Board& board, const std::function<void()>& before = [] {}) {
  display_settings.display_mask = kShowPlyOne;
  StartGameFrom(board);
  before();
  testing::internal::CaptureStdout();
  PrepareRootMoves(board.side);
  std::istringstream text(testing::internal::GetCapturedStdout());
  std::map<std::string, int> keys;
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    std::string move, rest;
    int key;
    // Only a line of exactly one word and one number is an entry; headings and other text fall
    // through.
    if (words >> move >> key && !(words >> rest)) keys[move] = key;
  }
  return keys;
}

TEST(RootMoves, PromoteToAQueenBeforeAnythingElseThatFaresTheSame) {
  // The rook takes whatever the pawn becomes.
  const std::map<std::string, int> keys = RootKeys(BoardOf("r7/4P3/8/8/8/8/8/2K4k w - -"));
  ASSERT_TRUE(keys.contains("e8=Q"));
  for (const char* promotion : {"e8=R", "e8=B", "e8=N"}) {
    EXPECT_EQ(keys.at(promotion), keys.at("e8=Q") - 50) << promotion;
  }
}

TEST(RootMoves, CallARecaptureFarAheadOfTheRestEasy) {
  const Board board = BoardOf("4k3/8/8/3q4/4P3/8/8/4K3 w - -");
  const struct {
    const char* name;
    const char* last_move;  // the opponent's, as it was played
    const char* last_best;  // of the previous search
    bool easy;
  } kCases[] = {
      {"a recapture", "d8d5", "", true},
      {"a capture", "", "", false},
      {"a recapture that was not the last best move", "d8d5", "Kf1", false},
  };
  for (const auto& test : kCases) {
    const std::map<std::string, int> keys = RootKeys(board, [&] {
      // The text in the table only tells whether there was a move; the move itself is always the
      // queen's from d8 to d5.
      game_state.last_opponent_move = *test.last_move ? EncodeMove(kD8, kD5, kQueen) : kNoMove;
      if (*test.last_best) {
        last_search.previous_variation.moves[1] = MoveOf(board, test.last_best);
        // One past the only move, which stands at index 1.
        last_search.previous_variation.pathl = 2;
      }
    });
    EXPECT_EQ(root_moves.easy_move, test.easy) << test.name;
    const char* const first = *test.last_best ? test.last_best : "exd5";
    EXPECT_EQ(root_moves.root_entries[0].move, MoveOf(board, first)) << test.name;
    // The key of Kf1 stays the lower one even where it comes first as the last best move, so that
    // place does not come from the printed key.
    EXPECT_LT(keys.at("Kf1"), keys.at("exd5")) << test.name;
  }
}

}  // namespace
