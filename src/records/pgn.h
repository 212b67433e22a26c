// Reading games in PGN, one item at a time: a tag, a move, a null move, a result, or the move that
// a comment or a variation suggests. Whatever the file holds, no move is lost or invented: moves
// glued to comments, to marks or to the next move number, lines of any length and any line end, a
// byte-order mark, ';' comments, and the typographic forms that word processors and web pages put
// in (figurines, dashes, ellipses, non-breaking spaces, curly quotes) all read as they should. Only
// what is known to be no move is passed over: move numbers, glyphs, evaluation and novelty marks
// such as "+-", "N" or "TN", punctuation, "e.p.". Any other word is handed on as a move, so that
// the game ends there with an error that names it. The three readers of games, `read`, book
// creation and annotation, take their moves from here, so they read a text alike.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/move.h"
#include "common/position.h"
#include "records/tags.h"

enum class PgnItemKind {
  kEnd,         // no more input
  kTag,         // a tag pair: `text` is its name, `value` its value
  kMove,        // a word written as a move, in SAN or coordinates, with its marks; or "exit"
  kNullMove,    // "--", "Z0", "0000" or "@@@@": the side to move passes
  kResult,      // "1-0", "0-1", "1/2-1/2" or "*"
  kSuggestion,  // the first move-like word of a comment or variation, when suggestions are asked
};

// Whether comments and variations are passed over, or their first move-like word is returned.
enum class PgnSuggestions { kSkip, kReturn };

struct PgnItem {
  PgnItemKind kind = PgnItemKind::kEnd;
  std::string_view text;  // valid until the next call
  std::string value;
  int play_number = 0;  // of a move followed on its line by a comment such as {play 12}
  int game = 0;         // the game of the file that the item belongs to, counted from 1
  int line = 0;         // where the item was found, counted from 1
};

// A tag that follows movetext, or any item after a game's result, begins a new game. A game's
// known tags are kept in `tags` as they are read, and its FEN tag for it alone.
struct PgnReader {
  explicit PgnReader(std::FILE* input) : stream(input) {}
  explicit PgnReader(std::string_view text) : stream(nullptr), buffer(text) {}

  std::FILE* stream;            // null when the reader has only the text it was given
  std::string buffer;           // bytes read and not yet cut into pieces
  std::size_t buffer_used = 0;  // of `buffer`
  bool end_of_input = false;

  std::string piece;  // the current line, or a part of a long one
  std::string carry;  // the cut-off end of the last piece, which begins the next
  std::size_t cursor = 0;
  bool piece_continues = false;  // the line goes on in the next piece
  bool piece_starts_line = false;
  bool tag_line = false;      // the current line began with a tag
  bool after_return = false;  // the last line ended with a carriage return; a newline may follow
  int line_number = 0;
  std::string token;   // the last word of the movetext, in plain characters
  std::string word;    // the move that the last comment or variation suggested
  bool quiet = false;  // says nothing of what it passes over

  // The tags of the game being read. A game with tags begins from their start values; only the
  // first game of the input, when it has none, keeps what the caller put here, as when a list of
  // moves is read into the game being played. A result at the end of the movetext is the game's
  // result when its tags give none.
  PgnTags tags;

  int game = 0;
  bool game_open = false;  // false before the first game and after a result
  bool game_has_movetext = false;
  bool game_has_tags = false;
  std::string game_fen;  // the FEN tag of this game, if it has one
  int game_fen_line = 0;
  std::string closing_result;  // the result that ended the last game, and its line
  int closing_result_line = 0;
};

PgnItem ReadPgnItem(PgnReader& reader, PgnSuggestions suggestions = PgnSuggestions::kSkip);

// The result that the current game's movetext ends with, read ahead without taking anything from
// the reader; nothing when it ends without one, or when the input cannot be read twice.
std::optional<std::string> ResultAhead(const PgnReader& reader);

// Passes over what is left of the current line, as after a move that could not be read.
void SkipRestOfLine(PgnReader& reader);

// The position that the current game begins from: the standard one, or that of its FEN tag. A FEN
// tag that cannot be read is reported, naming the line, and gives nothing.
std::optional<Board> GameStartBoard(const PgnReader& reader);

// Whether the item is a move or a null move: something a side plays.
inline bool IsGameMove(const PgnItem& item) {
  return item.kind == PgnItemKind::kMove || item.kind == PgnItemKind::kNullMove;
}

// What a move or null move of the movetext does in the game that stands at `board`: a move, a
// pass, or nothing that can be played there (a move that is not legal, "exit", or a side in check
// that would pass), which ends the game for every reader.
struct PgnMove {
  bool playable = false;
  MoveWord move = kNoMove;  // kNoMove for a pass
};
PgnMove MoveOfItem(const Board& board, const PgnItem& item);

// Plays a playable move or pass of the game being read as the game's own, into its record.
void PlayGameStep(const PgnMove& step);

// Whether the token is a game's result: "1-0", "0-1", "1/2-1/2" or "*".
bool IsResultToken(std::string_view token);

// Whether the tags name the game's result: one that is "*" or no result leaves it to the movetext.
bool TagsGiveResult(const PgnTags& tags);
