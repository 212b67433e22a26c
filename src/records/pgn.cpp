#include "records/pgn.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/move_text.h"
#include "common/output.h"
#include "records/tags.h"

namespace {

// A line longer than this is taken in pieces, each cut after a blank, so that memory stays bounded
// and no word is cut in two.
constexpr std::size_t kPieceLimit = 1 << 16;
constexpr std::size_t kReadSize = 1 << 16;

// A comment or variation still open after this many lines is taken to have lost its end.
constexpr int kLongestPassage = 100;
constexpr std::size_t kLongestSuggestion = 63;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\v\f";

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)); }

// Ends a word of the movetext. A numeric annotation glyph glued to a move begins a word of its own.
bool EndsMovetextWord(char c) { return IsBlank(c) || std::strchr("{}();$", c); }
bool IsMoveMark(char c) { return c == '!' || c == '?'; }

// Inside a comment or variation every bracket separates words.
bool EndsPassageWord(char c) { return IsBlank(c) || std::strchr("{}()[];", c); }

bool FillBuffer(PgnReader& reader) {
  if (reader.end_of_input || !reader.stream) return false;
  reader.buffer.resize(kReadSize);
  const std::size_t count = std::fread(reader.buffer.data(), 1, kReadSize, reader.stream);
  reader.buffer.resize(count);
  reader.buffer_used = 0;
  reader.end_of_input = count == 0;
  return count > 0;
}

// Takes the next line, or the next piece of a long one. False at the end of the input.
bool ReadPiece(PgnReader& reader) {
  const bool starts_line = !reader.piece_continues;
  reader.piece = std::move(reader.carry);
  reader.carry.clear();
  reader.cursor = 0;
  reader.piece_continues = false;
  bool got_bytes = !reader.piece.empty();
  for (;;) {
    if (reader.buffer_used == reader.buffer.size() && !FillBuffer(reader)) {
      if (!got_bytes) return false;
      break;
    }
    got_bytes = true;
    const char* begin = reader.buffer.data() + reader.buffer_used;
    const std::size_t room = kPieceLimit - reader.piece.size();
    const std::size_t available = std::min(reader.buffer.size() - reader.buffer_used, room);
    if (const void* end = std::memchr(begin, '\n', available)) {
      const std::size_t length = std::size_t(static_cast<const char*>(end) - begin);
      reader.piece.append(begin, length);
      reader.buffer_used += length + 1;
      break;
    }
    reader.piece.append(begin, available);
    reader.buffer_used += available;
    if (reader.piece.size() == kPieceLimit) {
      const std::size_t blank = reader.piece.find_last_of(kBlanks);
      if (blank != std::string::npos) {
        reader.carry = reader.piece.substr(blank + 1);
        reader.piece.resize(blank + 1);
      }
      reader.piece_continues = true;
      break;
    }
  }
  reader.piece_starts_line = starts_line;
  if (starts_line) ++reader.line_number;
  if (starts_line && reader.line_number == 1 && reader.piece.starts_with(kByteOrderMark))
    reader.cursor = kByteOrderMark.size();
  return true;
}

// A line whose first word begins with '[' holds tags; one that begins with '%' is an escape
// that PGN readers pass over.
void BeginLine(PgnReader& reader) {
  const std::size_t first =
      std::min(reader.piece.find_first_not_of(kBlanks, reader.cursor), reader.piece.size());
  reader.tag_line = first < reader.piece.size() && reader.piece[first] == '[';
  if (first == reader.cursor && first < reader.piece.size() && reader.piece[first] == '%')
    SkipRestOfLine(reader);
}

// Returns false at the end of the input.
bool NextPiece(PgnReader& reader) {
  if (!ReadPiece(reader)) return false;
  if (reader.piece_starts_line) BeginLine(reader);
  return true;
}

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

// The shapes are as wide as the move text that a typed move may take: a piece in either case, a
// pawn's capture without its "x", castling with small letters. Which move a word names, if any,
// the position decides.
bool IsPieceMove(std::string_view core) {
  // The piece, then what tells it apart from another (a file, a rank, or both), a capture or a
  // dash, and the square it goes to.
  if (core.size() < 3) return false;
  Shape shape(core.substr(0, core.size() - 2));
  if (!shape.Take("KQRBNPkqrbnp")) return false;
  shape.Take(Shape::kFiles);
  shape.Take(Shape::kRanks);
  shape.Take("-x:");
  return shape.AtEnd() && Shape(core.substr(core.size() - 2)).Square();
}

bool IsPawnMove(std::string_view core) {
  Shape shape(core);
  if (!shape.Take(Shape::kFiles)) return false;
  if (shape.Take("x:")) {
    if (!shape.Take(Shape::kFiles)) return false;
  } else {
    shape.Take(Shape::kFiles);  // "ed5"
  }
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
  shape.Take("=");
  shape.Take("QRBNqrbn");
  return shape.AtEnd();
}

bool IsCastling(std::string_view core) {
  Shape shape(core);
  if (!shape.Take("Oo0") || !shape.Take("-") || !shape.Take("Oo0")) return false;
  if (shape.Take("-") && !shape.Take("Oo0")) return false;
  return shape.AtEnd();
}

// A move's text without its check sign and marks.
std::string_view MoveCore(std::string_view word) {
  return word.substr(0, word.find_last_not_of("+#!?") + 1);
}

// Whether the word, its number taken off, is written as a move, in SAN or in coordinates, with
// or without its check sign and marks.
bool IsWrittenAsMove(std::string_view word) {
  const std::string_view core = MoveCore(word);
  return IsPieceMove(core) || IsPawnMove(core) || IsCoordinateMove(core) || IsCastling(core);
}

// What databases glue to a move: an evaluation ("+-", "=/+", or a sign such as "\xC2\xB1" in
// UTF-8), then perhaps a novelty mark or the note that a capture is en passant.
bool IsGluedMark(std::string_view rest) {
  constexpr std::string_view kSigns = "+-=/!?#";
  while (!rest.empty() && (kSigns.find(rest[0]) != std::string_view::npos ||
                           static_cast<unsigned char>(rest[0]) >= 0x80))
    rest.remove_prefix(1);
  return rest.empty() || rest == "N" || rest == "TN" || rest == "e.p." || rest == "ep";
}

// Calls `read` with each way of reading the word as a move followed by a glued mark, the longest
// first, until it returns true; returns whether one did.
template <typename Read>
bool ReadLeadingMove(std::string_view word, Read read) {
  for (std::size_t length = word.size(); length >= 2; --length) {
    const std::string_view move = word.substr(0, length);
    if (IsGluedMark(word.substr(length)) && IsWrittenAsMove(move) && read(move)) return true;
  }
  return false;
}

bool IsNullMove(std::string_view word) { return word == "--" || word == "Z0" || word == "0000"; }

std::string_view RemoveMoveNumber(std::string_view word) {
  const std::size_t digits = std::min(word.find_first_not_of("0123456789"), word.size());
  if (digits < word.size() && word[digits] != '.') return word;
  word.remove_prefix(digits);
  word.remove_prefix(std::min(word.find_first_not_of('.'), word.size()));
  return word;
}

bool IsMoveLike(std::string_view word) {
  return !word.empty() && (IsLetter(word[0]) || word.starts_with("0-0"));
}

// Stores a known tag; the value is cut to what a tag store holds, at a character's boundary.
void StoreTag(PgnTags& tags, std::string_view name, std::string_view value) {
  std::string* store = TagStore(tags, name);
  if (!store) return;
  std::size_t length = std::min(value.size(), kMaxTagLength);
  while (length < value.size() && length > 0 && (value[length] & 0xC0) == 0x80) --length;
  store->assign(value.substr(0, length));
}

// The game that an item of its tags or movetext belongs to.
void EnterGame(PgnReader& reader, PgnItemKind kind) {
  if (!reader.game_open || (kind == PgnItemKind::kTag && reader.game_has_movetext)) {
    if (kind == PgnItemKind::kTag || reader.game > 0) reader.tags = PgnTags{};
    ++reader.game;
    reader.game_open = true;
    reader.game_has_movetext = false;
    reader.game_fen.clear();
  }
  if (kind == PgnItemKind::kMove) reader.game_has_movetext = true;
}

PgnItem MakeItem(PgnReader& reader, PgnItemKind kind, std::string_view text) {
  if (kind != PgnItemKind::kSuggestion) EnterGame(reader, kind);
  PgnItem item;
  item.kind = kind;
  item.text = text;
  item.game = reader.game;
  item.line = reader.line_number;
  return item;
}

// At the '[' of a tag pair. A value may hold \" and \\. Brackets that hold no tag pair, such as one
// without a name or a closed value, are passed over, and so is the rest of the line if they are
// not closed: they neither store a tag nor begin a game.
std::optional<PgnItem> ReadTag(PgnReader& reader) {
  const std::string& piece = reader.piece;
  std::size_t at = std::min(piece.find_first_not_of(kBlanks, reader.cursor + 1), piece.size());
  const std::size_t name_end = std::min(piece.find_first_of(" \t\r\v\f\"]", at), piece.size());
  const std::string_view name = std::string_view(piece).substr(at, name_end - at);
  at = std::min(piece.find_first_not_of(kBlanks, name_end), piece.size());
  std::string value;
  bool closed = false;
  if (at < piece.size() && piece[at] == '"') {
    for (++at; at < piece.size() && !closed; ++at) {
      if (piece[at] == '\\' && at + 1 < piece.size()) {
        value += piece[++at];
      } else if (piece[at] == '"') {
        closed = true;
      } else {
        value += piece[at];
      }
    }
  }
  const std::size_t bracket = piece.find(']', closed ? at : reader.cursor);
  if (!closed || name.empty() || !IsLetter(name[0])) {
    if (bracket == std::string::npos)
      SkipRestOfLine(reader);
    else
      reader.cursor = bracket + 1;
    return std::nullopt;
  }
  reader.cursor = bracket == std::string::npos ? at : bracket + 1;
  PgnItem item = MakeItem(reader, PgnItemKind::kTag, name);
  item.value = std::move(value);
  StoreTag(reader.tags, item.text, item.value);
  if (item.text == "FEN") {
    reader.game_fen = item.value;
    reader.game_fen_line = reader.line_number;
  }
  return item;
}

// A move followed on its line by a comment such as {play 12} carries that number.
int PlayNumber(const PgnReader& reader) {
  const std::string_view rest = std::string_view(reader.piece).substr(reader.cursor);
  const std::size_t open = rest.find_first_not_of(kBlanks);
  if (open == std::string_view::npos || rest[open] != '{') return 0;
  const std::string_view comment = rest.substr(open, rest.find('}', open) - open);
  if (comment.size() == rest.size() - open) return 0;  // not closed on this line
  const std::size_t play = comment.find("play");
  if (play == std::string_view::npos) return 0;
  const std::string number(comment.substr(play + 4));
  return int(std::strtol(number.c_str(), nullptr, 10));
}

enum class PassageEnd { kClosed, kAbandoned, kEndOfInput };

// At the '{' or '(' that opens a comment or variation: reads to its end, and keeps the first
// move-like word in reader.word.
PassageEnd ReadPassage(PgnReader& reader) {
  const int first_line = reader.line_number;
  int depth = 0;
  bool in_comment = false;
  bool captured = false;
  reader.word.clear();
  for (;;) {
    if (reader.cursor >= reader.piece.size()) {
      if (!ReadPiece(reader)) return PassageEnd::kEndOfInput;
      if (reader.piece_starts_line && reader.line_number - first_line >= kLongestPassage) {
        EmitMessage(kShowAlways, "ERROR.  comment spans over %d lines, starting at line %d\n",
                    kLongestPassage, first_line);
        BeginLine(reader);
        return PassageEnd::kAbandoned;
      }
      continue;
    }
    const char c = reader.piece[reader.cursor];
    if (EndsPassageWord(c)) {
      ++reader.cursor;
      if (in_comment) {
        in_comment = c != '}';
      } else if (c == '{') {
        in_comment = true;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      } else if (c == ';') {
        SkipRestOfLine(reader);
      }
      if (!in_comment && depth <= 0 && (c == '}' || c == ')')) return PassageEnd::kClosed;
      continue;
    }
    const std::size_t start = reader.cursor;
    while (reader.cursor < reader.piece.size() && !EndsPassageWord(reader.piece[reader.cursor]))
      ++reader.cursor;
    const std::string_view word =
        RemoveMoveNumber(std::string_view(reader.piece).substr(start, reader.cursor - start));
    if (!captured && IsMoveLike(word) && word.size() <= kLongestSuggestion) {
      reader.word = word;
      captured = true;
    }
  }
}

// Passes over the rest of a word of the movetext. Marks end the word they close, since a move
// number may follow them with no blank between ("e5!2.Nf3").
void SkipWord(PgnReader& reader) {
  const std::string& piece = reader.piece;
  bool marked = IsMoveMark(piece[reader.cursor - 1]);
  for (; reader.cursor < piece.size() && !EndsMovetextWord(piece[reader.cursor]); ++reader.cursor) {
    const bool mark = IsMoveMark(piece[reader.cursor]);
    if (marked && !mark) return;
    marked = mark;
  }
}

// The item that a word of the movetext gives, once its move number is taken off; nothing for a
// word that is not written as a move.
std::optional<PgnItem> MovetextItem(PgnReader& reader, std::string_view word) {
  if (word != "0000") word = RemoveMoveNumber(word);
  if (word.empty()) return std::nullopt;
  PgnItemKind kind = PgnItemKind::kMove;
  if (IsResultToken(word)) {
    kind = PgnItemKind::kResult;
  } else if (IsNullMove(word)) {
    kind = PgnItemKind::kNullMove;
  } else if (word != "exit" && !ReadLeadingMove(word, [](std::string_view) { return true; })) {
    return std::nullopt;
  }
  PgnItem item = MakeItem(reader, kind, word);
  if (kind == PgnItemKind::kResult) {
    reader.game_open = false;
  } else {
    item.play_number = PlayNumber(reader);
  }
  return item;
}

PgnItem EndOfInput(const PgnReader& reader) {
  PgnItem item;
  item.game = reader.game;
  item.line = reader.line_number;
  return item;
}

}  // namespace

void SkipRestOfLine(PgnReader& reader) {
  reader.cursor = reader.piece.size();
  while (reader.piece_continues && ReadPiece(reader)) reader.cursor = reader.piece.size();
}

PgnItem ReadPgnItem(PgnReader& reader, PgnSuggestions suggestions) {
  for (;;) {
    if (reader.cursor >= reader.piece.size()) {
      if (!NextPiece(reader)) return EndOfInput(reader);
      continue;
    }
    const char c = reader.piece[reader.cursor];
    if (IsBlank(c)) {
      ++reader.cursor;
      continue;
    }
    if (reader.tag_line && c == '[') {
      if (std::optional<PgnItem> tag = ReadTag(reader)) return *tag;
      continue;
    }
    reader.tag_line = false;
    if (c == '{' || c == '(') {
      const PassageEnd end = ReadPassage(reader);
      if (end == PassageEnd::kEndOfInput) return EndOfInput(reader);
      if (end == PassageEnd::kClosed && suggestions == PgnSuggestions::kReturn &&
          !reader.word.empty())
        return MakeItem(reader, PgnItemKind::kSuggestion, reader.word);
      continue;
    }
    if (c == ';') {
      SkipRestOfLine(reader);
      continue;
    }
    if (c == '}' || c == ')') {  // the end of a passage that never began
      ++reader.cursor;
      continue;
    }
    const std::size_t start = reader.cursor++;
    SkipWord(reader);
    const std::string_view word =
        std::string_view(reader.piece).substr(start, reader.cursor - start);
    if (std::optional<PgnItem> item = MovetextItem(reader, word)) return *item;
  }
}

std::optional<Board> GameStartBoard(const PgnReader& reader) {
  if (reader.game_fen.empty()) return StandardBoard();
  std::optional<Board> board = ParseFen(reader.game_fen, Report::kErrors);
  if (!board)
    EmitMessage(kShowAlways, "ERROR.  FEN tag at line %d is no legal position, game skipped.\n",
                reader.game_fen_line);
  return board;
}

PgnMove MoveOfItem(const Board& board, const PgnItem& item) {
  if (item.kind == PgnItemKind::kNullMove) {
    if (InCheck(board.position, board.side)) return {};
    return {.playable = true};
  }
  // "Nf3+-" is Nf3 with White winning, unless Nf3 gives check.
  PgnMove found;
  if (item.text == "exit") return found;
  ReadLeadingMove(item.text, [&](std::string_view text) {
    found.move = ParseMoveToken(board, text);
    // Long algebraic without the piece, as some tools write castling: "e1-g1".
    if (!found.move && text.size() >= 5 && std::strchr("-x", text[2]) &&
        IsCoordinateMove(MoveCore(text)))
      found.move =
          ParseMoveToken(board, std::string(text.substr(0, 2)) + std::string(text.substr(3)));
    found.playable = found.move != kNoMove;
    return found.playable;
  });
  return found;
}

void PlayGameStep(const PgnMove& step) {
  if (step.move) {
    PlayGameMove(step.move);
  } else {
    RecordPassInHistory();
  }
}

bool IsResultToken(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}
