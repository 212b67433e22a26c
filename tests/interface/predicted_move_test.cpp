#include <gmock/gmock.h>

#include <regex>

#include "support/chess.h"
#include "support/program.h"

namespace {

// The word that follows `prefix` in the text.
std::string WordAfter(const std::string& text, const std::string& prefix) {
  std::smatch found;
  EXPECT_TRUE(std::regex_search(text, found, std::regex(prefix + "(\\S+)"))) << text;
  return found[found.size() - 1];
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
    board = AfterMove(board, MoveOf(board, WordAfter(reply, "(^|\n)move ")));
    const std::string guess = WordAfter(engine.WaitFor("\n"), "^");
    board = AfterMove(board, MoveOf(board, guess));
    engine.Send(guess);
  }
  const std::string last = engine.WaitFor("\nHint: ");
  MoveOf(board, WordAfter(last, "(^|\n)move "));  // legal in the game as it stands
  engine.Send("quit");
  EXPECT_THAT(engine.Finish(), testing::Not(testing::HasSubstr("ERROR")));
  EXPECT_EQ(engine.ExitStatus(), 0);
}

}  // namespace

namespace {

// The engine's move and the move it ponders on, once it has shown both.
std::pair<std::string, std::string> MoveAndGuess(Program& engine) {
  const std::string reply = engine.WaitFor("\nHint: ");
  const std::string guess = WordAfter(engine.WaitFor("\n"), "^");
  return {WordAfter(reply, "\nmove "), guess};
}

// The predicted move arrives, and then at once a line that ends the search: the move stays in the
// game, and the line is carried out.
TEST(Pondering, APredictedMoveSurvivesTheLineAfterIt) {
  struct Case {
    const char* name;
    const char* line;
    int engine_moves;  // before the next "go"
  };
  const Case cases[] = {
      {"force", "force", 0},
      {"a result", "result 1-0", 0},
      {"a thread count", "mt 1", 1},
  };
  for (const Case& test : cases) {
    const TempDir folder;
    Program engine(folder, {.arguments = {"xboard"}});
    engine.Send("protover 2\nnew\nst 1\npost\ngo");
    Board board = StandardBoard();
    const auto [move, guess] = MoveAndGuess(engine);
    board = AfterMove(board, MoveOf(board, move));
    board = AfterMove(board, MoveOf(board, guess));
    engine.Send(guess + "\n" + test.line + "\nping 1");
    const std::string answer = engine.WaitFor("pong 1\n");
    int moves = 0;
    for (std::size_t at = answer.find("\nmove "); at != std::string::npos;
         at = answer.find("\nmove ", at + 1)) {
      ++moves;
    }
    EXPECT_EQ(moves, test.engine_moves) << test.name << answer;
    if (test.engine_moves == 0) {
      engine.Send("force\ngo");
      // Straight after the pong, when the search posts nothing before its move.
      engine.WaitFor("move ");
      MoveOf(board, WordAfter(engine.WaitFor("\n"), "^"));  // legal after both moves
    }
    engine.Send("quit");
    engine.Finish();
    EXPECT_EQ(engine.ExitStatus(), 0) << test.name;
  }
}

}  // namespace
