/*
 * Drives the read and reada commands on game files in a temporary folder, then compares the
 * printed text, the board, the move number and the tags with what the file should give. The board,
 * tags and game state are globals that outlive a command, so the tests call StartGameFrom first,
 * and RunRead sets the display mask before it captures the output.
 */
#include "interface/commands/records.h"

#include <gmock/gmock.h>

#include <string>

#include "board/fen.h"
#include "board/game.h"
#include "common/game_state.h"
#include "common/settings.h"
#include "records/tags.h"
#include "support/chess.h"
#include "support/commands.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;

// Runs the command line, and returns what it printed.
std::string RunRead(const std::string& line) {
  // The mask is global, so a fixed value keeps the expected text independent of what ran before.
  display_settings.display_mask = kShowMoveNumbers;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCommand(ReadCommand, line), CommandResult::kDone);
  return testing::internal::GetCapturedStdout();
}

TEST(ReadCommand, ReplaysTheFirstGameOfAFile) {
  const struct {
    const char* name;
    std::string pgn;
    const char* position;
    // The number goes up after Black's move: 1. e4 e5 2. Nf3 leaves 2 with Black to move, while 1.
    // e4 alone leaves 1.
    int move_number;
    const char* printed;
  } kCases[] = {
      {"moves with comments and a second game",
       "[Event \"x\"]\n1. e4 {best}e5 2. Nf3\n[Event \"y\"]\n1. d4 *\n",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -", 2, "e4 e5 Nf3 \n"},
      {"a move that cannot be played ends the game", "[Event \"x\"]\n1. e4 e5 2. Qxf7 Nf3 3. Nf3\n",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", 2,
       "e4 e5 \nERROR.  move 2: Qxf7 is illegal (line 2)"},
      {"a game from its FEN tag", "[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n1... Kd7 2. O-O-O+",
       "8/3k4/8/8/8/8/8/2KR4 b - -", 2, "Kd7 O-O-O+ \n"},
      {"a FEN tag that is no position", "[FEN \"8/8/8 w\"]\n1. e4 e5\n", kStartFen, 1,
       "is no legal position"},
      {"the word exit", "1. e4 exit e5", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -",
       1, "e4 \n"},
  };
  for (const auto& [name, pgn, position, move_number, printed] : kCases) {
    const TempDir folder;
    folder.Write("game.pgn", pgn);
    // Without this a case would start from the position that the case before it left, and the case
    // of the bad FEN tag could not expect the start position.
    StartGameFrom(StandardBoard());
    EXPECT_THAT(RunRead("read " + folder.Path("game.pgn")), HasSubstr(printed)) << name;
    EXPECT_EQ(FenText(GameBoard()), position) << name;
    EXPECT_EQ(game_state.full_move_number, move_number) << name;
  }
}

// The game read keeps its own tags, though the reader has begun the next game to find its end.
TEST(ReadCommand, TakesTheTagsOfTheGameItReads) {
  const TempDir folder;
  folder.Write("game.pgn",
               "[Event \"First\"]\n[White \"Anna\"]\n[Result \"1-0\"]\n1. e4 1-0\n"
               "[Event \"Second\"]\n[Black \"Ben\"]\n1. d4 *\n");
  // The first game has no Black tag. Neither this stale name nor Ben from the second game may
  // remain; the engine's own name takes the place.
  pgn_tags.pgn_black = "Someone";
  StartGameFrom(StandardBoard());
  RunRead("read " + folder.Path("game.pgn"));
  EXPECT_EQ(pgn_tags.pgn_event, "First");
  EXPECT_EQ(pgn_tags.pgn_white, "Anna");
  EXPECT_EQ(pgn_tags.pgn_black, std::string("Veskar ") + version_text);
  EXPECT_EQ(pgn_tags.result_text, "1-0");
}

TEST(ReadCommand, AppendsWithReada) {
  const TempDir folder;
  folder.Write("game.pgn", "1. e4 e5 2. Nf3");
  StartGameFrom(StandardBoard());
  RunRead("read " + folder.Path("game.pgn"));
  // No new game starts in between: 2... Nc6 can be played only after the 2. Nf3 that the first
  // command left on the board.
  folder.Write("more.pgn", "2... Nc6 3. Bb5");
  const std::string said = RunRead("reada " + folder.Path("more.pgn"));
  EXPECT_THAT(said, HasSubstr("Nc6 Bb5 \nNOTICE: "));
  EXPECT_EQ(FenText(GameBoard()), "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq -");
  // After 3. Bb5 it is Black's turn, so own_side is the side that has just moved.
  EXPECT_EQ(game_state.own_side, kWhite);
}

TEST(ReadCommand, SaysWhenTheFileIsMissing) {
  StartGameFrom(StandardBoard());
  EXPECT_EQ(RunRead("read /no/such/file.pgn"), "file /no/such/file.pgn does not exist.\n");
  EXPECT_EQ(FenText(GameBoard()), kStartFen);
}

}  // namespace
