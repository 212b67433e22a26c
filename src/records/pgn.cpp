#include "records/pgn.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "board/fen.h"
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
void StoreTag(std::string_view name, std::string_view value) {
  std::string* store = TagStore(name);
  if (!store) return;
  std::size_t length = std::min(value.size(), kMaxTagLength);
  while (length < value.size() && length > 0 && (value[length] & 0xC0) == 0x80) --length;
  store->assign(value.substr(0, length));
}

// The game that an item of its tags or movetext belongs to. A game's tags begin from their start
// values; only the first game of the input, when it has no tags, keeps those that commands set,
// as when a list of moves is read into the game being played.
void EnterGame(PgnReader& reader, PgnItemKind kind) {
  if (!reader.game_open || (kind == PgnItemKind::kTag && reader.game_has_movetext)) {
    if (kind == PgnItemKind::kTag || reader.game > 0) pgn_tags = PgnTags{};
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
  StoreTag(item.text, item.value);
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
    while (reader.cursor < reader.piece.size() && !EndsMovetextWord(reader.piece[reader.cursor]))
      ++reader.cursor;
    const std::string_view word =
        RemoveMoveNumber(std::string_view(reader.piece).substr(start, reader.cursor - start));
    if (word == "*") reader.game_open = false;
    if (word.empty() || !(IsLetter(word[0]) || word.find('-') != std::string_view::npos)) continue;

    PgnItem item = MakeItem(reader, PgnItemKind::kMove, word);
    item.play_number = PlayNumber(reader);
    if (IsResultToken(word)) reader.game_open = false;
    return item;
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

bool IsResultToken(std::string_view token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}
