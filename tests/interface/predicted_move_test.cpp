#include <gmock/gmock.h>

#include <regex>

#include "support/chess.h"
#include "support/program.h"

namespace {

// The word that follows `prefix` in the text, from `from` on.
std::string WordAfter(const std::string& text, const std::string& prefix) {
  std::smatch found;
  EXPECT_TRUE(std::regex_search(text, found, std::regex(prefix + "(\\S+)"))) << text;
  return found[1];
}

// When the opponent plays the move that the engine pondered on, the engine's reply comes from the
// ponder search, and the game goes on from the position after both moves.
TEST(Pondering, APredictedMoveIsPlayedInTheGame) {
  const TempDir folder;
  Program engine(folder, {.arguments = {"xboard"}});
  engine.Send("protover 2\nnew\nst 1\npost\ngo");
  Board board = StandardBoard();
  for (int move = 0; move < 3; ++move) {
    const std::string reply = engine.WaitFor("\nHint: ");
    board = AfterMove(board, MoveOf(board, WordAfter(reply, "\nmove ")));
    const std::string guess = WordAfter(engine.WaitFor("\n"), "^");
    board = AfterMove(board, MoveOf(board, guess));
    engine.Send(guess);
  }
  const std::string last = engine.WaitFor("\nHint: ");
  MoveOf(board, WordAfter(last, "\nmove "));  // legal in the game as it stands
  engine.Send("quit");
  EXPECT_THAT(engine.Finish(), testing::Not(testing::HasSubstr("ERROR")));
  EXPECT_EQ(engine.ExitStatus(), 0);
}

}  // namespace
