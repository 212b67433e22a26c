#include "interface/commands/records.h"

#include <cstdio>
#include <regex>

#include "board/game.h"
#include "board/move_text.h"
#include "common/file.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/settings.h"
#include "records/annotate.h"
#include "records/pgn.h"
#include "search/time_control.h"

namespace {

enum class Reading { kGoOn, kStop };

// Whether the word is written as a move is, in SAN or in coordinates, with or without its number
// and marks. Other words of a movetext, such as "e.p." or an evaluation written as "+-", are none.
bool IsWrittenAsMove(std::string_view word) {
  static const std::regex kMoveShape(
      "[0-9.]*([KQRBN][a-h]?[1-8]?[-x:]?[a-h][1-8]|[a-h]([x:][a-h])?[1-8](=?[QRBNqrbn])?|"
      "[a-h][1-8][-x]?[a-h][1-8][QRBNqrbn]?|[O0]-[O0](-[O0])?)[+#!?]*");
  return std::regex_match(word.begin(), word.end(), kMoveShape);
}

// Plays one item of the game being read. The end is "exit", or a FEN tag that holds no position.
// Words that are no moves are passed over, and so is a typed move that is not legal, to be typed
// again; but a move of a file that cannot be played ends the game there, since the moves after it
// would be played for the other side, into a game that never was.
Reading ReadItem(PgnReader& reader, const PgnItem& item, bool from_file) {
  if (item.kind == PgnItemKind::kTag) {
    if (item.text != "FEN") return Reading::kGoOn;
    const std::optional<Board> start = GameStartBoard(reader);
    if (!start) return Reading::kStop;
    StartGameFrom(*start);
    return Reading::kGoOn;
  }
  if (item.text == "exit") return Reading::kStop;
  const Board board = GameBoard();
  const MoveWord move = ParseMoveToken(board, item.text);
  if (!move) {
    if (!from_file || !IsWrittenAsMove(item.text)) return Reading::kGoOn;
    EmitMessage(kShowAlways,
                "\nERROR.  move %d: %s is illegal (line %d), the game is read up to it.\n",
                full_move_number.Load(), std::string(item.text).c_str(), item.line);
    return Reading::kStop;
  }
  if (from_file) {
    Print("%s ", MoveToText(board, move).c_str());
    if (wtm == kBlack && full_move_number % 8 == 0) Print("\n");
  }
  ChargeMoveTime(0, wtm);
  PlayGameMove(move);
  return Reading::kGoOn;
}

// The first game of the file, with its tags; the games after it are left alone.
void ReadGameFile(std::FILE* stream) {
  PgnReader reader(stream);
  int game = 0;
  PgnTags tags = SaveTags();
  for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
       item = ReadPgnItem(reader)) {
    if (game && item.game != game) {
      RestoreTags(tags);  // the next game's first tag has begun a game of its own
      break;
    }
    game = item.game;
    tags = SaveTags();
    if (ReadItem(reader, item, true) == Reading::kStop) break;
  }
  Print("\n");
}

// Whether the first game of the file can be set up: a FEN tag that holds no position skips the
// game, and the game there is stays as it was. The file is read again from its start afterwards;
// one that cannot be read twice, such as a pipe, is read once, as it comes.
bool FirstGameCanStart(std::FILE* stream) {
  if (std::fseek(stream, 0, SEEK_SET) != 0) return true;
  const PgnTags tags = SaveTags();
  PgnReader reader(stream);
  bool can_start = true;
  for (PgnItem item = ReadPgnItem(reader); item.kind == PgnItemKind::kTag && item.game == 1;
       item = ReadPgnItem(reader)) {
    if (item.text == "FEN") {
      can_start = GameStartBoard(reader).has_value();
      break;
    }
  }
  RestoreTags(tags);
  std::rewind(stream);
  return can_start;
}

// Typed moves, a line at a time, until "exit" or the end of input.
void ReadTypedMoves() {
  Print("type \"exit\" to terminate.\n");
  for (;;) {
    Print("read.%s(%d): ", wtm == kWhite ? "White" : "Black", full_move_number.Load());
    std::fflush(stdout);
    std::string line;
    if (WaitInputLine(line) != InputResult::kLine) return;
    PgnReader reader(line);
    for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
         item = ReadPgnItem(reader)) {
      if (ReadItem(reader, item, false) == Reading::kStop) return;
    }
  }
}

}  // namespace

CommandResult AnnotateCommand(SmpBlock&) {
  arg_words = SplitArguments(command_line, " \t;");
  AnnotateGames(arg_words);
  return CommandResult::kDone;
}

CommandResult ReadCommand(SmpBlock&) {
  arg_words = SplitArguments(command_line, " \t=");
  File file;
  if (arg_words.size() > 1) {
    file = OpenFile(arg_words[1], "r");
    if (!file) {
      Print("file %s does not exist.\n", arg_words[1].c_str());
      return CommandResult::kDone;
    }
    if (!FirstGameCanStart(file.get())) return CommandResult::kDone;
  }
  ForgetPreviousSearch();
  if (arg_words[0] != "reada") {
    // The game read replaces the one there was: no reset forward may reach that game's moves.
    BeginHistory();
    ResetToStartPosition();
    moves_to_control = {control_moves, control_moves};
  }
  file ? ReadGameFile(file.get()) : ReadTypedMoves();
  moves_since_book = 0;
  Print("NOTICE: %d moves to next time control\n", moves_to_control[own_side]);
  own_side = Opponent(wtm);
  return CommandResult::kDone;
}
