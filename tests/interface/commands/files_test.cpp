/*
 * Runs the save, input, exit and PGN tag commands inside the test process and checks the files,
 * messages and global state they leave. The saving tests mostly begin with PlayGame, which opens a
 * history file, sets the board and plays moves; the command then works from that shared state, and
 * the test reads its file back from a temporary folder. Some saved games also go through
 * pgn-extract, so that a separate program judges the format.
 */
#include "interface/commands/files.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdlib>

#include "board/game.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/threads.h"
#include "records/tags.h"
#include "support/chess.h"
#include "support/commands.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A game from the position, with its moves played and recorded.
void PlayGame(const TempDir& folder, const std::string& fen,
              std::initializer_list<const char*> moves) {
  // The stream comes first because moves are recorded as they are played, and "w+" lets the same
  // stream be read back when the game is saved.
  game_files.game_stream = OpenFile(folder.Path("game.001"), "w+");
  StartGameFrom(BoardOf(fen));
  // Each text is parsed on the board that the moves before it have left, so parsing and playing
  // must alternate.
  for (const char* move : moves) PlayGameMove(MoveOf(GameBoard(), move));
}

// What a reader of game records makes of the file: nothing but its own listing when all is well.
std::string CheckedByAnotherReader(const std::string& path) {
  const std::string command = "/usr/games/pgn-extract --quiet -Wsan " + path + " 2>&1";
  std::FILE* reader = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  // The pipe is read to its end before pclose waits for the program. The count gives the length,
  // since fread puts no terminator in the buffer.
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, reader)) > 0;) {
    output.append(buffer, count);
  }
  EXPECT_EQ(pclose(reader), 0) << output;
  return output;
}

// The cases are a game from the start position, one where Black moves first and the text opens
// with "1...", and one without moves, where the result "*" stands alone.
TEST(SaveGame, WritesARecordThatAnotherReaderReads) {
  const struct {
    const char* fen;
    std::initializer_list<const char*> moves;
    const char* move_text;
  } kCases[] = {
      {kStartFen, {"e4", "e5", "Nf3", "Nc6", "Bb5"}, "\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n"},
      {"4k3/8/8/8/8/8/4P3/4K2R b K -", {"Kd7", "O-O", "Kc6"}, "\n1... Kd7 2. O-O Kc6 *\n"},
      {"4k3/8/8/8/8/8/4P3/4K2R b K -", {}, "\n*\n"},
  };
  for (const auto& [fen, moves, move_text] : kCases) {
    const TempDir folder;
    PlayGame(folder, fen, moves);
    // The folder must exist beforehand, since savegame fails on a path whose folder is missing.
    mkdir(folder.Path("out").c_str(), 0700);
    EXPECT_THAT(RunCommandOutput(SaveGameCommand, "savegame " + folder.Path("out/g.pgn")),
                HasSubstr("PGN save complete."));
    const std::string record = folder.Read("out/g.pgn");
    EXPECT_THAT(record, HasSubstr(move_text));
    // The case gives four FEN fields, and the saved tag completes them with the move counters "0
    // 1".
    if (std::string(fen) != kStartFen) {
      EXPECT_THAT(record, HasSubstr("[FEN \"" + std::string(fen) + " 0 1\"]\n[SetUp \"1\"]\n"));
    }
    const std::string listing = CheckedByAnotherReader(folder.Path("out/g.pgn"));
    for (const char* move : moves) EXPECT_THAT(listing, HasSubstr(move)) << fen;
  }
}

TEST(SaveGame, BreaksItsMoveLinesAfterSixtyCharacters) {
  const TempDir folder;
  PlayGame(folder, kStartFen,
           {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8", "Nc3", "Nc6",
            "Nb1", "Nb8", "Nc3", "Nc6", "Nb1", "Nb8", "e4",  "e5",  "d4",  "d5"});
  RunCommand(SaveGameCommand, "savegame " + folder.Path("g.pgn"));
  const std::string record = folder.Read("g.pgn");
  const std::string moves = record.substr(record.find("\n\n") + 2);
  // Five full moves take 55 characters and "6. Nb1 " brings the line to 62. The break therefore
  // falls between White's move and Black's, and the space before it stays.
  EXPECT_EQ(moves,
            "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nc3 Nc6 6. Nb1 \n"
            "Nb8 7. Nc3 Nc6 8. Nb1 Nb8 9. e4 e5 10. d4 d5 *\n");
}

TEST(SaveGame, WritesNoMovesThatItDoesNotKnow) {
  const TempDir folder;
  PlayGame(folder, kStartFen, {"d4", "d5"});
  // The board still has both moves, but their record is gone, so the tags are followed by a bare
  // result.
  game_files.game_stream.reset();
  RunCommand(SaveGameCommand, "savegame " + folder.Path("g.pgn"));
  EXPECT_TRUE(folder.Read("g.pgn").ends_with("]\n\n*\n"));
}

TEST(SaveGame, EscapesTheTagValues) {
  const TempDir folder;
  PlayGame(folder, kStartFen, {"d4"});
  // PGN puts a backslash before a quote or backslash inside a value, so these three characters
  // become six.
  pgn_tags.pgn_white = R"(Jo "the \ fish")";
  RunCommand(SaveGameCommand, "savegame " + folder.Path("g.pgn"));
  EXPECT_THAT(folder.Read("g.pgn"), HasSubstr(R"([White "Jo \"the \\ fish\""])"));
  CheckedByAnotherReader(folder.Path("g.pgn"));
}

TEST(SaveGame, NeverCallsAFailedWriteComplete) {
  const TempDir folder;
  PlayGame(folder, kStartFen, {"d4"});
  // /dev/full can be opened but refuses the data, which buffered output may learn only at a flush
  // or close. The missing folder fails at the opening already.
  for (const std::string& name : {std::string("/dev/full"), folder.Path("missing/g.pgn")}) {
    const std::string output = RunCommandOutput(SaveGameCommand, "savegame " + name);
    EXPECT_THAT(output, Not(HasSubstr("complete"))) << name;
    EXPECT_THAT(output, HasSubstr("unable to")) << name;
  }
}

TEST(SavePosition, WritesTheGamesPositionAlsoDuringASearch) {
  const TempDir folder;
  PlayGame(folder, kStartFen, {"e4"});
  // A search has moved the men of the root block.
  shown_position = GameBoard();
  // While the count is above zero the file must show shown_position, copied before the board was
  // replaced. The count is put back so that later commands do not run as if inside a search.
  ++search_nesting;
  SetGamePosition(BoardOf(kKiwipete));
  RunCommand(SavePositionCommand, "savepos " + folder.Path("p"));
  --search_nesting;
  EXPECT_EQ(folder.Read("p"),
            "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\nexit\n");
}

TEST(SavePosition, KeepsTheStartPosition) {
  SetGamePosition(BoardOf("4k3/8/8/8/8/8/8/4K2R w K -"));
  // The "*" stores the position as the start position text instead of naming a file, and prints
  // nothing.
  EXPECT_EQ(RunCommandOutput(SavePositionCommand, "savepos *"), "");
  EXPECT_EQ(game_state.start_position_text, "4k3/8/8/8/8/8/8/4K2R w K -");
}

TEST(CommandFiles, AreReadBeforeStandardInputAndEndAtTheirExit) {
  const TempDir folder;
  folder.Write("outer", "one\n");
  folder.Write("inner", "two\nexit\nlost\n");
  RunCommand(InputCommand, "input " + folder.Path("outer"));
  // The file opened last is read first: "two" comes from inner, exit drops inner with its unread
  // "lost", and outer then gives "one".
  RunCommand(InputCommand, "input " + folder.Path("inner"));
  std::string line;
  ASSERT_EQ(WaitInputLine(line), InputResult::kLine);
  EXPECT_EQ(line, "two");
  RunCommand(ExitCommand, "exit");
  ASSERT_EQ(WaitInputLine(line), InputResult::kLine);
  EXPECT_EQ(line, "one");
  // Outer still counts as open, although its only line has been read.
  EXPECT_EQ(CommandFileDepth(), 1);
}

TEST(CommandFiles, AreNotOpenedTwice) {
  const TempDir folder;
  folder.Write("self", "input self\n");
  RunCommand(InputCommand, "input " + folder.Path("self"));
  // No line has been read yet, so the first input still holds the file open. Refusing the second
  // keeps a file that names itself from nesting without end.
  EXPECT_THAT(RunCommandOutput(InputCommand, "input " + folder.Path("self")),
              HasSubstr("already being read"));
  EXPECT_EQ(CommandFileDepth(), 1);
  EXPECT_THAT(RunCommandOutput(InputCommand, "input " + folder.Path("none")),
              HasSubstr("file does not exist."));
}

TEST(PgnTags, TakeTheirValues) {
  RunCommand(PgnCommand, "pgn Event Club Open");
  RunCommand(PgnCommand, "pgn Round 5 b");
  RunCommand(PgnCommand, "pgn Annotator Someone");
  // Event keeps all its words with a space after each, the last included, while Round keeps only
  // its first word.
  EXPECT_EQ(pgn_tags.pgn_event, "Club Open ");
  EXPECT_EQ(pgn_tags.pgn_round, "5");
}

}  // namespace
