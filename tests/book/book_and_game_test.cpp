// The book words in the middle of a game, through the real program: what they leave of the game.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/book_bytes.h"
#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The games a book is made from have tags of their own; the game being played keeps its players,
// its event and its result, whether the book could be made or not.
TEST(BookAndGame, MakingABookLeavesTheGameItsOwnTags) {
  constexpr const char* kGames =
      "[Event \"Candidates\"]\n[Site \"Moscow\"]\n[White \"Kasparov\"]\n[Black \"Karpov\"]\n"
      "[Result \"1-0\"]\n\n1. e4 e5 1-0\n";
  constexpr const char* kNoMoves =
      "[Event \"Candidates\"]\n[White \"Kasparov\"]\n[Result \"1-0\"]\n\n1. e5 1-0\n";
  const struct {
    const char* name;
    const char* games;
    const char* line;
  } kCases[] = {
      {"the main book", kGames, "book.bin create games.pgn 20"},
      {"a selection book", kGames, "start create games.pgn 20"},
      {"no book, for want of moves", kNoMoves, "book.bin create games.pgn 20"},
  };
  for (const auto& [name, games, line] : kCases) {
    const TempDir folder;
    folder.Write("games.pgn", games);
    RunProgram(folder, std::string("xboard\nforce\nd4\nd5\nname Anna\nresult 0-1\n") + line +
                           "\nsavegame saved.pgn\nquit\n");
    const std::string saved = folder.Read("saved.pgn");
    EXPECT_THAT(saved, HasSubstr("[Event \"?\"]\n[Site \"?\"]\n")) << name;
    EXPECT_THAT(saved, HasSubstr("[White \"Anna\"]\n")) << name;
    EXPECT_THAT(saved, HasSubstr("[Result \"0-1\"]\n")) << name;
    EXPECT_THAT(saved, HasSubstr("\n1. d4 d5 0-1\n")) << name;
    EXPECT_THAT(saved, Not(HasSubstr("Ka"))) << name;
  }
}

// A game whose value is known at the engine's eleventh move out of book, and which then ends
// without a result, teaches what that value says, scaled by the depth of its searches and the
// players' ratings: here a queen up at depth 16 against a much stronger opponent, 6.00 pawns (the
// most a score counts for) times 1.5, all to the one choice of the book, the first move.
TEST(BookAndGame, AGameTeachesItsOpeningWhatItsFirstMovesOutOfBookSay) {
  const TempDir folder;
  folder.Write("games.pgn", "[Site \"x\"]\n1. e4 e5 *\n[Site \"x\"]\n1. d4 d5 *\n");
  RunProgram(folder, "book.bin create games.pgn 20\nquit\n");
  {
    Program engine(folder);
    engine.Send("xboard\nprotover 2\nnew\neasy\nrating 1500 2600\nsd 16\ngo");
    engine.WaitFor("move ");
    // Out of book from here on; the engine plays both sides.
    engine.Send("setboard 3rk3/8/8/8/8/8/8/R2QK3 b - -");
    for (int move = 1; move <= 11; ++move) {
      engine.Send("go");
      engine.WaitFor("move ");
    }
    engine.Send("result *\nquit");
    engine.Finish();
  }
  std::vector<float> learned;
  for (const auto& [key, record] : ReadRawBook(folder.Read("book.bin")).records)
    if (record.learn != 0.0f) learned.push_back(record.learn);
  EXPECT_THAT(learned, testing::ElementsAre(9.0f));
}

}  // namespace
