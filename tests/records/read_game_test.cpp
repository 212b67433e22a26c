// Game records read, written and sent on by the real program, where a sequence of commands could
// leave them false.
#include <gmock/gmock.h>

#include <string>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A move of the file that cannot be played ends the reading there: the moves after it would be
// played for the other side, into a game that never was. Typed moves are still passed over, to be
// typed again.
TEST(ReadGame, ReadingAGameStopsAtAMoveThatCannotBePlayed) {
  const struct {
    const char* name;
    const char* pgn;
    const char* lines;
    const char* saved;  // the movetext that savegame writes
    const char* said;   // nothing when no move is refused
  } kCases[] = {
      {"a knight move that no knight can make",
       "[Event \"x\"]\n\n1. e4 e5 2. Nf4 Nc6 3. Bb5 a6 *\n", "read games.pgn", "\n1. e4 e5 *",
       "move 2: Nf4 is illegal (line 3)"},
      {"a game from the start read into a set-up position", "1. e4 e5 2. Nf3 *\n",
       "setboard 4k3/8/8/8/8/8/8/R3K3 w Q -\nread games.pgn", "[SetUp \"1\"]\n\n*",
       "move 1: e4 is illegal (line 1)"},
      {"appended to the game that the file already holds", "1. d4 d5 2. c4 e6 *\n",
       "xboard\nforce\nd4\nd5\nreada games.pgn", "\n1. d4 d5 *", "move 2: d4 is illegal (line 1)"},
      {"words that are no moves are passed over",
       "[Event \"x\"]\n\n1. e4 e5 2. Nf3 +- e.p. Nc6 *\n", "read games.pgn",
       "\n1. e4 e5 2. Nf3 Nc6 *", nullptr},
      {"a typed move is passed over", "", "read\ne4\nNf4\ne5\nexit", "\n1. e4 e5 *", nullptr},
  };
  for (const auto& [name, pgn, lines, saved, said] : kCases) {
    const TempDir folder;
    folder.Write("games.pgn", pgn);
    const std::string output =
        RunProgram(folder, std::string(lines) + "\nsavegame saved.pgn\nquit\n");
    EXPECT_THAT(folder.Read("saved.pgn"), HasSubstr(saved)) << name;
    if (said) {
      EXPECT_THAT(output, HasSubstr(said)) << name;
    } else {
      EXPECT_THAT(output, Not(HasSubstr("illegal"))) << name;
    }
  }
}

}  // namespace
