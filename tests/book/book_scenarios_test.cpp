// The book words and learning across games, through the real program: what the book file holds
// afterwards, read from its bytes.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/book_bytes.h"
#include "support/books.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Two first moves for White and two replies to each for Black, from games of unknown result, so
// that the book plays either side.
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

const std::vector<const char*> kFirstMoves = {"e4", "d4"};
const std::vector<const char*> kRepliesToE4 = {"e4 e5", "e4 c5"};
const std::vector<const char*> kRepliesToD4 = {"d4 d5", "d4 Nf6"};

// Makes the book, then plays the game of `input` to its end.
std::string PlayWithBook(const TempDir& folder, const std::string& input) {
  folder.Write("games.pgn", kOpenings);
  return RunProgram(folder, "book.bin create games.pgn 20\n" + input + "\nquit\n");
}

// Expects one learned value in book.bin, for the last move of one of the lines, or none.
void ExpectLearned(const TempDir& folder, const std::vector<const char*>& lines,
                   std::optional<float> value, const std::string& name) {
  std::map<std::uint64_t, float> learned;
  for (const auto& [key, record] : ReadRawBook(folder.Read("book.bin")).records)
    if (record.learn != 0.0f) learned[key] = record.learn;
  EXPECT_EQ(learned.size(), value ? 1u : 0u) << name;
  if (learned.empty() || !value) return;
  const auto [key, found] = *learned.begin();
  EXPECT_TRUE(std::ranges::any_of(lines, [&](const char* line) { return key == KeyOfLine(line); }))
      << name;
  EXPECT_EQ(found, *value) << name;
}

// A game's result comes from its Result tag, or else from the result its movetext ends with, and
// the win/lose filter keeps each move by it: here only the winners' moves stay.
TEST(BookScenarios, TheResultOfTheMovetextFiltersTheMoves) {
  const struct {
    const char* name;
    const char* pgn;
  } kCases[] = {
      {"games without tags", "1. e4 e5 1-0\n\n1. d4 d5 0-1\n"},
      {"games with tags but no Result tag",
       "[Event \"a\"]\n\n1. e4 e5 1-0\n\n[Event \"b\"]\n\n"
       "1. d4 d5 0-1\n"},
      {"a Result tag of unknown result",
       "[Result \"*\"]\n\n1. e4 e5 1-0\n\n[Result \"*\"]\n\n"
       "1. d4 d5 0-1\n"},
  };
  for (const auto& [name, pgn] : kCases) {
    const TempDir folder;
    folder.Write("games.pgn", pgn);
    const std::string output = RunProgram(folder, "book.bin create games.pgn 20 0 100\nquit\n");
    EXPECT_THAT(output, HasSubstr("parsed 4 moves (2 games)")) << name;
    EXPECT_THAT(output, HasSubstr("discarded 2 moves (win/lose=100.0%)")) << name;
    const RawBook book = ReadRawBook(folder.Read("book.bin"));
    EXPECT_EQ(book.records.count(KeyOfLine("e4")), 1u) << name;
    EXPECT_EQ(book.records.count(KeyOfLine("d4 d5")), 1u) << name;
  }
}

// The engine leaves the book with its first move, a choice between two, and then searches a
// position with a mate in it. However the game ends, the mate teaches the opening no more than the
// largest score that learning lets through: 6.00 pawns, whole, since that was the only choice.
TEST(BookScenarios, AMateScoreLearnsNoMoreThanTheLargestScore) {
  constexpr const char* kMating = "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo";
  constexpr const char* kMated = "setboard 8/8/8/8/8/1qk5/7P/K7 w - - 0 1\ngo";
  struct Case {
    const char* name;
    const char* position;
    const char* ending;
    float learned;
  };
  const Case cases[] = {
      {"quit after mating", kMating, "quit", 6.0f},
      {"the end of input after mating", kMating, "", 6.0f},
      {"a new game after mating", kMating, "new", 6.0f},
      {"quit while being mated", kMated, "quit", -6.0f},
      {"a new game while being mated", kMated, "new", -6.0f},
  };
  for (const Case& test : cases) {
    TempDir folder;
    const std::string output =
        PlayWithBook(folder, std::string("sd 6\ngo\n") + test.position + "\n" + test.ending);
    EXPECT_THAT(output, HasSubstr("Updating book database")) << test.name;
    ExpectLearned(folder, kFirstMoves, test.learned, test.name);
  }
}

// How a game ends decides what its opening learns, once a game: a choice of the engine's gets the
// whole value, and a game that teaches nothing leaves every value at 0.
TEST(BookScenarios, TheEndOfAGameTeachesItsOpeningOnce) {
  constexpr const char* kXboard = "xboard\nprotover 2\nnew\nsd 4\n";
  struct Case {
    const char* name;
    std::string input;
    std::vector<const char*> lines;
    std::optional<float> learned;
  };
  const Case cases[] = {
      {"a lost game", "sd 4\ngo\nresult 0-1", kFirstMoves, -3.0f},
      {"a won game", "sd 4\ngo\nresult 1-0", kFirstMoves, 3.0f},
      {"the opponent resigns", "sd 4\ngo\nresign", kFirstMoves, 3.0f},
      {"a drawn game", "sd 4\ngo\nresult 1/2-1/2", kFirstMoves, 0.01f},
      {"the engine resigns", "sd 4\ngo\nresign 1 1\nsetboard 8/8/8/8/8/1qk5/7P/K7 w - - 0 5\ngo",
       kFirstMoves, -3.0f},
      {"only the first result of a game counts", "sd 4\ngo\nresult 0-1\nresult 1-0\nnew",
       kFirstMoves, -3.0f},
      {"quit while still in the book", "sd 4\ngo", kFirstMoves, std::nullopt},
      {"learning off", "sd 4\nlearn 0\ngo\nresult 0-1", kFirstMoves, std::nullopt},
      {"learning off lasts one game", "sd 4\nlearn 0\nnew\ngo\nresult 0-1", kFirstMoves, -3.0f},
      {"the book off", "sd 4\nbook off\ngo\nresult 0-1", kFirstMoves, std::nullopt},
      {"the book on again for the next game",
       "sd 4\nbook off\ngo\nresult 0-1\nbook on\nnew\ngo\nresult 0-1", kFirstMoves, -3.0f},
      {"xboard: a loss as Black", std::string(kXboard) + "e4\nping 1\nresult 1-0 {White mates}",
       kRepliesToE4, -3.0f},
      {"xboard: a win as White", std::string(kXboard) + "go\nping 1\nresult 1-0 {Black resigns}",
       kFirstMoves, 3.0f},
      {"xboard: a loss as Black, then a new game",
       std::string(kXboard) + "d4\nping 1\nresult 1-0\nnew\nsd 4\ngo\nping 2", kRepliesToD4, -3.0f},
  };
  for (const Case& test : cases) {
    TempDir folder;
    PlayWithBook(folder, test.input);
    ExpectLearned(folder, test.lines, test.learned, test.name);
  }
}

// The moves the engine took from the book, in the order played.
std::vector<std::string> BookMovesPlayed(const std::string& output) {
  std::vector<std::string> moves;
  for (std::size_t at = output.find("book   0.0s"); at != std::string::npos;
       at = output.find("book   0.0s", at + 1)) {
    std::istringstream line(output.substr(at + 11, output.find('\n', at) - at - 11));
    std::string percent, move;
    line >> percent >> move;
    moves.push_back(move.substr(0, move.find_first_of("?!=")));  // without its mark
  }
  return moves;
}

// What an opening learned decides the next games: a won one is preferred from then on, a lost one
// is screened out.
TEST(BookScenarios, TheNextGamesChooseByWhatTheOpeningLearned) {
  const struct {
    const char* result;
    bool same_again;
  } cases[] = {{"1-0", true}, {"0-1", false}};
  for (const auto& test : cases) {
    TempDir folder;
    const std::string output = PlayWithBook(
        folder, std::string("sd 4\ngo\nresult ") + test.result + "\nnew\ngo\nnew\ngo\nnew\ngo");
    const std::vector<std::string> moves = BookMovesPlayed(output);
    ASSERT_EQ(moves.size(), 4u) << test.result;
    const std::string next = test.same_again ? moves[0] : (moves[0] == "e4" ? "d4" : "e4");
    for (int game = 1; game < 4; ++game) EXPECT_EQ(moves[game], next) << test.result;
  }
}

// A book move taken back is no longer part of the game: what the game teaches goes to the book
// moves it still holds, here the engine's reply as Black, a choice between two, which gets all of
// a lost game's -3.00 pawns.
TEST(BookScenarios, ABookMoveTakenBackLearnsNothing) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"the engine's first move undone, then played by the opponent", "go\nundo\ne4\nresult 1-0",
       kRepliesToE4},
      {"the engine's reply removed with the move before it, then another game",
       "e4\nremove\nd4\nresult 1-0", kRepliesToD4},
      {"the engine's reply removed, then the same opening again", "e4\nremove\ne4\nresult 1-0",
       kRepliesToE4},
  };
  for (const Case& test : cases) {
    TempDir folder;
    PlayWithBook(folder, std::string("sd 4\n") + test.input);
    ExpectLearned(folder, test.lines, -3.0f, test.name);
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
       {"book contains 6 unique positions."},
       "sub/book.bin"},
      {"a book in a folder, made from a command file",
       "input commands.txt",
       {"book contains 6 unique positions."},
       "sub/book.bin"},
      {"a book named from here",
       "./book.bin create sub/games.pgn 20",
       {"book contains 6 unique positions."},
       "book.bin"},
      {"a selection book in a folder",
       "sub/start create games.pgn 20",
       {"book contains 6 unique positions."},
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
    folder.Write("games.pgn", kOpenings);
    folder.Write("sub/games.pgn", kOpenings);
    folder.Write("sub/t.epd", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n");
    folder.Write("sub/own.bin", "");
    folder.Write("commands.txt", "sub/book.bin create games.pgn 20\n");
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
    EXPECT_EQ(ReadRawBook(folder.Read(test.made)).records.size(), 6u) << test.name;
  }
}

}  // namespace
