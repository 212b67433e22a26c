#include "interface/commands/records.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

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

// A reader of a word's shape, one character class at a time.
class Shape {
 public:
  explicit Shape(std::string_view text) : text_(text) {}
  // Takes the next character if it is one of `set`.
  bool Take(std::string_view set) {
    if (at_ == text_.size() || set.find(text_[at_]) == std::string_view::npos) return false;
    ++at_;
    return true;
  }
  bool Square() { return Take(kFiles) && Take(kRanks); }
  bool AtEnd() const { return at_ == text_.size(); }

  static constexpr std::string_view kFiles = "abcdefgh", kRanks = "12345678";

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool IsPieceMove(std::string_view core) {
  // The piece, then what tells it apart from another (a file, a rank, or both), a capture or a
  // dash, and the square it goes to.
  if (core.size() < 3) return false;
  Shape shape(core.substr(0, core.size() - 2));
  if (!shape.Take("KQRBN")) return false;
  shape.Take(Shape::kFiles);
  shape.Take(Shape::kRanks);
  shape.Take("-x:");
  return shape.AtEnd() && Shape(core.substr(core.size() - 2)).Square();
}

bool IsPawnMove(std::string_view core) {
  Shape shape(core);
  if (!shape.Take(Shape::kFiles)) return false;
  if (shape.Take("x:") && !shape.Take(Shape::kFiles)) return false;
  if (!shape.Take(Shape::kRanks)) return false;
  if (shape.Take("=")) return shape.Take("QRBNqrbn") && shape.AtEnd();
  shape.Take("QRBNqrbn");
  return shape.AtEnd();
}

bool IsCoordinateMove(std::string_view core) {
  Shape shape(core);
  if (!shape.Square()) return false;
  shape.Take("-x");
  if (!shape.Square()) return false;
  shape.Take("QRBNqrbn");
  return shape.AtEnd();
}

bool IsCastling(std::string_view core) {
  Shape shape(core);
  if (!shape.Take("O0") || !shape.Take("-") || !shape.Take("O0")) return false;
  if (shape.Take("-") && !shape.Take("O0")) return false;
  return shape.AtEnd();
}

// Whether the word is written as a move is, in SAN or in coordinates, with or without its number
// and marks. Other words of a movetext, such as "e.p." or an evaluation written as "+-", are none.
bool IsWrittenAsMove(std::string_view word) {
  word = word.substr(0, word.find_last_not_of("+#!?") + 1);
  // The number may run into the move, and "0-0" castles: any part of the leading digits and dots
  // may be the number.
  const std::size_t number = std::min(word.find_first_not_of("0123456789."), word.size());
  for (std::size_t start = 0; start <= number; ++start) {
    const std::string_view core = word.substr(start);
    if (IsPieceMove(core) || IsPawnMove(core) || IsCoordinateMove(core) || IsCastling(core)) {
      return true;
    }
  }
  return false;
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
                game_state.full_move_number.Load(), std::string(item.text).c_str(), item.line);
    return Reading::kStop;
  }
  if (from_file) {
    Print("%s ", MoveToText(board, move).c_str());
    if (game_state.wtm == kBlack && game_state.full_move_number % 8 == 0) Print("\n");
  }
  ChargeMoveTime(0, game_state.wtm);
  PlayGameMove(move);
  return Reading::kGoOn;
}

// The first game of the file, with its tags; the games after it are left alone.
void ReadGameFile(std::FILE* stream) {
  PgnReader reader(stream);
  int game = 0;
  PgnTags tags = pgn_tags;
  for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
       item = ReadPgnItem(reader)) {
    if (game && item.game != game) {
      pgn_tags = tags;  // the next game's first tag has begun a game of its own
      break;
    }
    game = item.game;
    tags = pgn_tags;
    if (ReadItem(reader, item, true) == Reading::kStop) break;
  }
  Print("\n");
}

// Whether the first game of the file can be set up: a FEN tag that holds no position skips the
// game, and the game there is stays as it was. The file is read again from its start afterwards;
// one that cannot be read twice, such as a pipe, is read once, as it comes.
bool FirstGameCanStart(std::FILE* stream) {
  if (std::fseek(stream, 0, SEEK_SET) != 0) return true;
  const PgnTags tags = pgn_tags;
  PgnReader reader(stream);
  bool can_start = true;
  for (PgnItem item = ReadPgnItem(reader); item.kind == PgnItemKind::kTag && item.game == 1;
       item = ReadPgnItem(reader)) {
    if (item.text == "FEN") {
      can_start = GameStartBoard(reader).has_value();
      break;
    }
  }
  pgn_tags = tags;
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
    for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
         item = ReadPgnItem(reader)) {
      if (ReadItem(reader, item, false) == Reading::kStop) return;
    }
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
    clocks.moves_to_control = {time_control.control_moves, time_control.control_moves};
  }
  file ? ReadGameFile(file.get()) : ReadTypedMoves();
  last_search.moves_since_book = 0;
  Print("NOTICE: %d moves to next time control\n", clocks.moves_to_control[game_state.own_side]);
  game_state.own_side = Opponent(game_state.wtm);
  return CommandResult::kDone;
}
