// The book words in the middle of a game, through the real program: what they leave of the game.
#include <gmock/gmock.h>

#include <string>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The games a book is made from have tags of their own; the game being played keeps its players,
// its event and its result, whether the book could be made or not.
TEST(BookReview, MakingABookLeavesTheGameItsOwnTags) {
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

}  // namespace
