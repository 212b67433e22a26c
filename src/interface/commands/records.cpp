#include "interface/commands/records.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "board/move_text.h"
#include "common/file.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "records/annotate.h"
#include "records/pgn.h"
#include "records/tags.h"
#include "search/clocks.h"
#include "search/time_control.h"

namespace {

enum class Reading { kGoOn, kStop };

// Plays one item of the game being read. The end is "exit", or a FEN tag that holds no position.
// A typed move that is not legal is named and passed over, to be typed again; but a move of a file
// that cannot be played ends the game there, since the moves after it would be played for the
// other side, into a game that never was. A null move is a pass.
Reading ReadItem(PgnReader& reader, const PgnItem& item, bool from_file) {
  if (item.kind == PgnItemKind::kTag) {
    if (item.text != "FEN") return Reading::kGoOn;
    const std::optional<Board> start = GameStartBoard(reader);
    if (!start) return Reading::kStop;
    StartGameFrom(*start);
    return Reading::kGoOn;
  }
  if (!IsGameMove(item)) return Reading::kGoOn;
  if (item.text == "exit") return Reading::kStop;
  const Board board = GameBoard();
  const PgnMove step = MoveOfItem(board, item);
  if (!step.playable) {
    if (!from_file) {
      EmitMessage(kShowAlways, "Illegal move: %s\n", std::string(item.text).c_str());
      return Reading::kGoOn;
    }
    EmitMessage(kShowAlways,
                "\nERROR.  move %d: %s is illegal (line %d), the game is read up to it.\n",
                game_state.full_move_number.Load(), std::string(item.text).c_str(), item.line);
    return Reading::kStop;
  }
  if (from_file) {
    Print("%s ", step.move ? MoveToText(board, step.move).c_str() : "--");
    if (game_state.wtm == kBlack && game_state.full_move_number % 8 == 0) Print("\n");
  }
  ChargeMoveTime(0, game_state.wtm);
  PlayGameStep(step);
  return Reading::kGoOn;
}

// The first game of the file, with its tags; the games after it are left alone. A game with tags
// is a game of its own: without a FEN tag it begins from the standard position, whatever the game
// that it replaces began from. Moves without tags go on from where the command finds the game.
void ReadGameFile(std::FILE* stream, bool replaces) {
  PgnReader reader(stream);
  reader.tags = pgn_tags;
  int game = 0;
  bool started = false;
  for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
       item = ReadPgnItem(reader)) {
    if (game && item.game != game) break;  // the next game's first tag has begun a game of its own
    game = item.game;
    pgn_tags = reader.tags;
    if (item.kind != PgnItemKind::kTag && !std::exchange(started, true) && replaces &&
        reader.game_has_tags && reader.game_fen.empty() &&
        !game_state.start_position_text.empty()) {
      StartGameFrom(StandardBoard());
      game_state.start_position_text.clear();
    }
    if (ReadItem(reader, item, true) == Reading::kStop) break;
  }
  Print("\n");
}

// Whether the first game of the file can be set up: a FEN tag that holds no position skips the
// game, and the game there is stays as it was. The file is read again from its start afterwards;
// one that cannot be read twice, such as a pipe, is read once, as it comes.
bool FirstGameCanStart(std::FILE* stream) {
  if (std::fseek(stream, 0, SEEK_SET) != 0) return true;
  PgnReader reader(stream);
  reader.quiet = true;  // what it passes over is told when the game is read
  bool can_start = true;
  for (PgnItem item = ReadPgnItem(reader); item.kind == PgnItemKind::kTag && item.game == 1;
       item = ReadPgnItem(reader)) {
    if (item.text == "FEN") {
      can_start = GameStartBoard(reader).has_value();
      break;
    }
  }
  std::rewind(stream);
  return can_start;
}

// Typed moves, a line at a time, until "exit" or the end of input.
void ReadTypedMoves() {
  Print("type \"exit\" to terminate.\n");
  for (;;) {
    Print("read.%s(%d): ", game_state.wtm == kWhite ? "White" : "Black",
          game_state.full_move_number.Load());
    std::fflush(stdout);
    std::string line;
    if (WaitInputLine(line) != InputResult::kLine) return;
    PgnReader reader(line);
    reader.tags = pgn_tags;
    for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
         item = ReadPgnItem(reader)) {
      pgn_tags = reader.tags;
      if (ReadItem(reader, item, false) == Reading::kStop) return;
    }
    pgn_tags = reader.tags;
  }
}

}  // namespace

CommandResult AnnotateCommand(const Words& words) {
  AnnotateGames(words);
  return CommandResult::kDone;
}

CommandResult ReadCommand(const Words& words) {
  File file;
  if (words.size() > 1) {
    file = OpenFile(words[1], "r");
    if (!file) {
      Print("file %s does not exist.\n", words[1].c_str());
      return CommandResult::kDone;
    }
    if (!FirstGameCanStart(file.get())) return CommandResult::kDone;
  }
  ForgetPreviousSearch();
  if (words[0] != "reada") {
    // The game read replaces the one there was: no reset forward may reach that game's moves.
    BeginHistory();
    ResetToStartPosition();
    game_state.position_refused = false;  // the game read is a game of its own
    RestartMoveCounts();
  }
  file ? ReadGameFile(file.get(), words[0] != "reada") : ReadTypedMoves();
  last_search.moves_since_book = 0;
  Print("NOTICE: %d moves to next time control\n", clocks.moves_to_control[game_state.own_side]);
  game_state.own_side = Opponent(game_state.wtm);
  return CommandResult::kDone;
}
