// The book words and learning across games, through the real program: what the book file holds
// afterwards, read from its bytes.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/book_bytes.h"
#include "support/books.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kGames = R"([Site "x"]
[Result "1-0"]
1. e4 e5 1-0
[Site "x"]
[Result "1-0"]
1. d4 d5 1-0
)";

// The learned values of the book that differ from 0, by key.
std::map<std::uint64_t, float> LearnedValues(const TempDir& folder, const std::string& name) {
  std::map<std::uint64_t, float> learned;
  for (const auto& [key, record] : ReadRawBook(folder.Read(name)).records)
    if (record.learn != 0.0f) learned[key] = record.learn;
  return learned;
}

// The engine leaves the book with its first move, a choice between e4 and d4, and then searches a
// position with a mate in it. However the game ends, the mate teaches the opening no more than the
// largest score that learning lets through: 6.00 pawns, whole, since that was the only choice.
TEST(BookScenarios, AMateScoreLearnsNoMoreThanTheLargestScore) {
  constexpr const char* kMating = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
  constexpr const char* kMated = "8/8/8/8/8/1qk5/7P/K7 w - - 0 1";
  struct Case {
    const char* name;
    const char* position;
    const char* ending;
    float learned;
  };
  const Case cases[] = {
      {"quit after mating", kMating, "quit", 6.0f},
      {"the end of input after mating", kMating, "", 6.0f},
      {"a new game after mating", kMating, "new\nquit", 6.0f},
      {"quit while being mated", kMated, "quit", -6.0f},
      {"a new game while being mated", kMated, "new\nquit", -6.0f},
  };
  for (const Case& test : cases) {
    TempDir folder;
    folder.Write("games.pgn", kGames);
    const std::string output =
        RunProgram(folder, std::string("book.bin create games.pgn 20\nsd 6\ngo\nsetboard ") +
                               test.position + "\ngo\n" + test.ending + "\n");
    EXPECT_THAT(output, HasSubstr("Updating book database")) << test.name;
    const auto learned = LearnedValues(folder, "book.bin");
    EXPECT_EQ(learned.size(), 1u) << test.name;
    if (learned.empty()) continue;
    const auto [key, value] = *learned.begin();
    EXPECT_TRUE(key == KeyOfLine("e4") || key == KeyOfLine("d4")) << test.name;
    EXPECT_EQ(value, test.learned) << test.name;
  }
}

// A book move taken back is no longer part of the game: what the game teaches goes to the book
// moves it still holds, here the engine's reply as Black, a choice between two, which gets all of
// a lost game's -3.00 pawns.
TEST(BookScenarios, ABookMoveTakenBackLearnsNothing) {
  constexpr const char* kOpenings = R"([Site "x"]
[Result "*"]
1. e4 e5 *
[Site "x"]
[Result "*"]
1. e4 c5 *
[Site "x"]
[Result "*"]
1. d4 d5 *
[Site "x"]
[Result "*"]
1. d4 Nf6 *
)";
  struct Case {
    const char* name;
    const char* input;
    std::vector<const char*> lines;  // the learned move is the last of one of them
  };
  const Case cases[] = {
      {"the engine's first move undone, then played by the opponent",
       "go\nundo\ne4\nresult 1-0\n",
       {"e4 e5", "e4 c5"}},
      {"the engine's reply removed with the move before it, then another game",
       "e4\nremove\nd4\nresult 1-0\n",
       {"d4 d5", "d4 Nf6"}},
      {"the engine's reply removed, then the same opening again",
       "e4\nremove\ne4\nresult 1-0\n",
       {"e4 e5", "e4 c5"}},
  };
  for (const Case& test : cases) {
    TempDir folder;
    folder.Write("games.pgn", kOpenings);
    RunProgram(folder, std::string("book.bin create games.pgn 20\nsd 4\n") + test.input + "quit\n");
    const auto learned = LearnedValues(folder, "book.bin");
    EXPECT_EQ(learned.size(), 1u) << test.name;
    if (learned.empty()) continue;
    const auto [key, value] = *learned.begin();
    EXPECT_TRUE(std::ranges::any_of(test.lines, [&](const char* line) {
      return key == KeyOfLine(line);
    })) << test.name;
    EXPECT_EQ(value, -3.0f) << test.name;
  }
}

// A file word keeps its '/': a book made in a folder, or from games in one, a position file for
// the evaluation test, and a player's own book.
TEST(BookScenarios, FileWordsKeepTheirFolders) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<const char*> expected;
    const char* made;  // the book the line writes, if any
  };
  const Case cases[] = {
      {"a book in a folder",
       "sub/book.bin create games.pgn 20",
       {"book contains 4 unique positions."},
       "sub/book.bin"},
      {"a book named from here",
       "./book.bin create sub/games.pgn 20",
       {"book contains 4 unique positions."},
       "book.bin"},
      {"a selection book in a folder",
       "sub/start create games.pgn 20",
       {"book contains 4 unique positions."},
       "sub/start.bin"},
      {"the evaluation test of a file in a folder",
       "evtest sub/t.epd",
       {"FEN = rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -", "wtm=0"},
       nullptr},
      {"the evaluation test of a missing file in a folder",
       "evtest sub/none.epd",
       {"file sub/none.epd does not exist."},
       nullptr},
      {"a player's own book in a folder",
       "list SP +friend book sub/own.bin\nlist SP",
       {"friend added to SP list.", "friend  book=./sub/own.bin"},
       nullptr},
  };
  for (const Case& test : cases) {
    TempDir folder;
    std::filesystem::create_directory(folder.Path("sub"));
    folder.Write("games.pgn", kGames);
    folder.Write("sub/games.pgn", kGames);
    folder.Write("sub/t.epd", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n");
    folder.Write("sub/own.bin", "");
    const std::string output = RunProgram(folder, std::string(test.input) + "\nquit\n");
    EXPECT_THAT(output, Not(HasSubstr("Illegal move"))) << test.name;
    EXPECT_THAT(output, Not(HasSubstr("ERROR"))) << test.name;
    EXPECT_THAT(output, Not(HasSubstr("error,"))) << test.name;
    for (const char* line : test.expected) EXPECT_THAT(output, HasSubstr(line)) << test.name;
    if (!test.made) continue;
    if (!folder.Has(test.made)) {
      ADD_FAILURE() << test.name << ": no " << test.made;
      continue;
    }
    EXPECT_EQ(ReadRawBook(folder.Read(test.made)).records.size(), 4u) << test.name;
  }
}

}  // namespace
