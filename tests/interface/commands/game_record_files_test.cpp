// Sequences of the game and position commands and their files, in the running program.
#include <gmock/gmock.h>

#include <string>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A game file whose first game cannot be set up is skipped whole: the game there was, its moves
// and its tags, goes on as it was. A game that can be set up replaces it, as before.
TEST(ReadGameFile, AGameThatCannotBeSetUpLeavesThePresentGame) {
  const TempDir folder;
  folder.Write("bad.pgn", "[White \"them\"]\n[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *\n");
  folder.Write("good.pgn",
               "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\"]\n\n"
               "1... e5 2. e4 *\n");
  const std::string output = RunProgram(folder,
                                        "xboard\nforce\nd4\nd5\npgn White me\nread bad.pgn\n"
                                        "savegame kept.pgn\nNf3\nsavegame played.pgn\n"
                                        "read good.pgn\nsavegame replaced.pgn\nquit\n");
  EXPECT_THAT(output, HasSubstr("game skipped"));
  const std::string kept = folder.Read("kept.pgn");
  EXPECT_THAT(kept, HasSubstr("\n1. d4 d5 *\n"));
  EXPECT_THAT(kept, HasSubstr("[White \"me \"]"));
  EXPECT_THAT(kept, Not(HasSubstr("[FEN")));
  EXPECT_THAT(folder.Read("played.pgn"), HasSubstr("\n1. d4 d5 2. Nf3 *\n"));
  EXPECT_THAT(folder.Read("replaced.pgn"), HasSubstr("\n1... e5 2. e4 *\n"));
}

// The game read replaces the game there was, whose records the file may still hold past the
// read game's end: a reset forward stops at the end of the game read, from a file or typed.
TEST(ReadGameFile, AResetForwardStaysInTheGameRead) {
  const TempDir folder;
  folder.Write("short.pgn", "1. d4 d5 *\n");
  for (const std::string read : {"read short.pgn\n", "read\nd4 d5\nexit\n"}) {
    const std::string output = RunProgram(
        folder, "xboard\nforce\ne4\ne5\nNf3\nNc6\n" + read + "reset 3\nsavegame g.pgn\nquit\n");
    EXPECT_THAT(folder.Read("g.pgn"), HasSubstr("\n1. d4 d5 *\n")) << read;
  }
}

// "savepos *" in the middle of a game makes the present position the start of the game: the
// saved record begins there, and taking moves back stops there, with no move replayed on a board
// it does not belong to.
TEST(SavePosition, AStoredStartInTheMiddleOfAGameBeginsTheRecordThere) {
  const TempDir folder;
  const std::string output = RunProgram(folder,
                                        "xboard\nforce\ne4\ne5\nsavepos *\nNf3\n"
                                        "savegame played.pgn\nundo\nundo\nsavepos now.fen\n"
                                        "savegame undone.pgn\nquit\n");
  EXPECT_THAT(output, Not(HasSubstr("illegal")));
  const std::string start = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
  const std::string played = folder.Read("played.pgn");
  EXPECT_THAT(played, HasSubstr("[FEN \"" + start + " 0 1\"]"));
  EXPECT_THAT(played, HasSubstr("\n1. Nf3 *\n"));
  EXPECT_EQ(folder.Read("now.fen"), "setboard " + start + "\nexit\n");
  EXPECT_THAT(folder.Read("undone.pgn"), HasSubstr("\n\n*\n"));
}

// A new pair of files goes on with the whole record of the game, the moves taken back included:
// a reset forward plays them again as it did before the pair was replaced.
TEST(LogOn, KeepsTheMovesTakenBackForAResetForward) {
  const TempDir folder;
  const std::string output = RunProgram(folder,
                                        "xboard\nforce\ne4\ne5\nNf3\nundo\nundo\nlog on\n"
                                        "reset 2\nsavegame g.pgn\nquit\n");
  EXPECT_THAT(output, Not(HasSubstr("illegal")));
  EXPECT_THAT(folder.Read("g.pgn"), HasSubstr("\n1. e4 e5 2. Nf3 *\n"));
  EXPECT_EQ(folder.Read("game.002"), "       e4\n       e5\n      Nf3\n");
}

// A reset forward plays again the moves taken back, but only while they are still the game's line:
// another move in the place of one of them leaves the rest to the line given up.
TEST(Reset, PlaysForwardOnlyTheLineStillPlayed) {
  struct Case {
    const char* moves;
    const char* record;
  };
  const Case cases[] = {
      {"e4\ne5\nNf3\nundo\nundo\n", "\n1. e4 e5 2. Nf3 *\n"},
      {"e4\ne5\nNf3\nundo\nundo\ne5\n", "\n1. e4 e5 2. Nf3 *\n"},
      {"e4\ne5\nNf3\nundo\nundo\nc5\n", "\n1. e4 c5 *\n"},
      {"e4\ne5\nNf3\nNc6\nundo\nundo\nundo\nNc6\n", "\n1. e4 Nc6 *\n"},
  };
  for (const Case& test : cases) {
    const TempDir folder;
    RunProgram(folder,
               std::string("xboard\nforce\n") + test.moves + "reset 3\nsavegame g.pgn\nquit\n");
    EXPECT_THAT(folder.Read("g.pgn"), HasSubstr(test.record)) << test.moves;
  }
}

}  // namespace
