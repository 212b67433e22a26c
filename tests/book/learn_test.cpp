/*
 * Checks what book learning writes into the book's records and how the value to be learned is
 * worked out. OpenMadeBook makes and opens a small book and turns learning on. A test then fills
 * the book line, sets last_search.game_learn_value and calls StoreBookLearning, and LearnedValue
 * reads the result back from the disk. The last two tests give plain numbers to LearnBook and
 * LearnValueFormula and need no book.
 */
#include <gmock/gmock.h>

#include <iterator>

#include "board/last_search.h"
#include "book/learn.h"
#include "book/probe.h"
#include "book/settings.h"
#include "common/settings.h"
#include "search/settings.h"
#include "support/books.h"
#include "support/searching.h"

namespace {

constexpr const char* kGames = R"([Result "1-0"]
1. e4 e5 2. Nf3 Nc6 1-0
[Result "1-0"]
1. e4 c5 2. Nf3 d6 1-0
[Result "1-0"]
1. e4 e5 2. Nc3 Nf6 1-0
[Result "1-0"]
1. d4 d5 1-0
)";

void OpenMadeBook(const TempDir& folder) {
  folder.Write("games.pgn", kGames);
  bool succeeded = false;
  RunBookLine(folder.Path("book.bin") + " create " + folder.Path("games.pgn") + " 20", &succeeded);
  // Thrown, because a failed ASSERT in a helper returns from the helper alone, and the test would
  // go on without a book.
  if (!succeeded) throw std::runtime_error("no book made");
  file_paths.bookpath = folder.Path();
  testing::internal::CaptureStdout();
  OpenBookFiles();
  testing::internal::GetCapturedStdout();
  per_game.learn_enabled = true;
  ClearBookLine();
}

float LearnedValue(const TempDir& folder, const std::string& line) {
  return ReadRawBook(folder.Read("book.bin")).records.at(KeyOfLine(line)).learn;
}

// The entry that the engine's move at the end of `line` adds to the book line.
BookLineEntry EntryOf(const std::string& line, int choices) {
  Board board = BoardOf(kStartFen);
  std::istringstream moves(line);
  std::vector<std::string> texts(std::istream_iterator<std::string>(moves), {});
  // Stops before the last move: a move's record lies in the cluster of the position it is played
  // from, while its key is that of the position after it.
  for (std::size_t i = 0; i + 1 < texts.size(); ++i)
    board = AfterMove(board, MoveOf(board, texts[i]));
  const auto cluster = ReadBookCluster(book_files.main_book_stream.get(), board.position.hash_key);
  return {cluster.value().offset, KeyOfLine(line), choices};
}

TEST(Learning, TheLastChoiceGetsTheWholeValueAndEarlierOnesTheirShare) {
  TempDir folder;
  OpenMadeBook(folder);
  const char* const kLine[] = {"e4", "e4 e5", "e4 e5 Nf3", "e4 e5 Nf3 Nc6"};
  const int kChoices[] = {1, 3, 1, 2};
  for (int i = 0; i < 4; ++i)
    book_learning.book_line[book_learning.book_line_length++] = EntryOf(kLine[i], kChoices[i]);
  last_search.game_learn_value = 200;
  testing::internal::CaptureStdout();
  StoreBookLearning();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("Updating book database"));
  // 200 becomes 2.0 at the last entry. The values step up at entries with more than one choice: 0
  // at e4 with one, 1.0 at e5 with three, still 1.0 at Nf3 with one, and 2.0 at Nc6 with two.
  const float kShares[] = {0.0f, 1.0f, 1.0f, 2.0f};
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(LearnedValue(folder, kLine[i]), kShares[i]) << kLine[i];

  last_search.game_learn_value = -200;
  StoreBookLearning();  // learning is off until the next game
  EXPECT_FLOAT_EQ(LearnedValue(folder, "e4 e5 Nf3 Nc6"), 2.0f);

  // Storing switched learning off but left the book line in place, so turning it on again updates
  // the same four records.
  per_game.learn_enabled = true;
  StoreBookLearning();  // the mean of the old value and the new share
  EXPECT_FLOAT_EQ(LearnedValue(folder, "e4 e5"), 0.0f);
  EXPECT_FLOAT_EQ(LearnedValue(folder, "e4 e5 Nf3 Nc6"), 0.0f);
  EXPECT_FLOAT_EQ(LearnedValue(folder, "e4 e5 Nf3"), 0.0f);

  per_game.learn_enabled = true;
  last_search.game_learn_value = 100;
  StoreBookLearning();
  // The old value is 0 here and the new 1.0 is stored whole, not averaged to 0.5, so a 0 counts as
  // nothing learned yet.
  EXPECT_FLOAT_EQ(LearnedValue(folder, "e4 e5 Nf3 Nc6"), 1.0f);
  ClearBookLearning();
  for (const auto& [key, record] : ReadRawBook(folder.Read("book.bin")).records)
    EXPECT_EQ(record.learn, 0.0f);
}

// The probe chose one move; the engine played another. Learning credits the one played.
TEST(Learning, CreditsTheBookMoveReallyPlayed) {
  TempDir folder;
  OpenMadeBook(folder);
  const Board start = BoardOf(kStartFen);
  SearchAfresh(start, 2);
  ASSERT_EQ(book_probe_state.book_choice_count, 2);
  // Pretends that the probe picked e4, so that d4 below differs from the probe's choice.
  book_probe_state.book_move_key = KeyOfLine("e4");
  NoteBookMove(start, MoveOf(start, "d4"));
  last_search.game_learn_value = 300;
  StoreBookLearning();
  EXPECT_FLOAT_EQ(LearnedValue(folder, "d4"), 3.0f);
  EXPECT_EQ(LearnedValue(folder, "e4"), 0.0f);
}

// At equal ratings the expected values fit score * 0.025 * (depth - 10), cut toward zero. In the
// second case the 50 that comes back at depth 25 counts: 50 * 0.025 * 15 = 18.75, so 18, although
// LearnBook is called with 12. In the large case 1000 counts as 600, which gives 600 * 0.025 * 10
// = 150.
TEST(Learning, ValueOfTheFirstMovesOutOfBook) {
  const struct {
    const char* name;
    std::array<int, 10> scores;
    std::array<int, 10> depths;
    int depth;
    int rating_difference;
    int value;
  } kCases[] = {
      {"best then worst: the worst counts",
       {10, 50, 20, 5, 30, 30, 30, 30, 30, 30},
       {20},
       20,
       0,
       1},
      {"best again after the worst",
       {10, 50, 20, 5, 50, 30, 30, 30, 30, 30},
       {12, 12, 12, 12, 25, 12, 12, 12, 12, 12},
       12,
       0,
       18},
      {"worst first", {5, 50, 20, 20, 20, 20, 20, 20, 20, 20}, {}, 20, 0, 12},
      {"all equal: the deepest", {40, 40, 40, 40, 40, 40, 40, 40, 40, 40}, {0, 0, 15}, 11, 0, 5},
      {"ten plies teach nothing", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, {}, 10, 0, 0},
      {"eleven plies", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, {}, 11, 0, 2},
      {"a large score is cut",
       {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
       {},
       20,
       0,
       150},
      {"a loss against a weaker opponent",
       {-250, -250, -250, -250, -250, -250, -250, -250, -250, -250},
       {},
       35,
       400,
       -949},
  };
  for (const auto& c : kCases) {
    book_learning.early_scores = c.scores;
    book_learning.early_depths = c.depths;
    book_settings.own_rating = 2500 + c.rating_difference;
    book_settings.opponent_rating = 2500;
    last_search.moves_since_book = 11;
    // Cleared so that a value left by the case before cannot pass for this one's.
    last_search.game_learn_value = 0;
    LearnBook(c.depth);
    EXPECT_EQ(last_search.game_learn_value, c.value) << c.name;
  }
  book_settings.own_rating = book_settings.opponent_rating = 2500;
}

// The difference is the engine's own rating minus the opponent's. As it grows, the value of a good
// score falls from 250 to 0 and that of a bad one rises from 6 to 350. The first bucket ends
// exactly at -1000, as -999 already gives 200.
TEST(Learning, RatingBucketsAtTheirEdges) {
  const struct {
    int difference;
    bool negative;
    int value;
  } kCases[] = {{-1000, false, 250}, {-999, false, 200}, {999, false, 1},  {1000, false, 0},
                {0, false, 25},      {0, true, 100},     {-1000, true, 6}, {1000, true, 350}};
  for (const auto& c : kCases)
    EXPECT_EQ(LearnValueFormula(100, 20, c.difference, c.negative), c.value) << c.difference;
}

}  // namespace
