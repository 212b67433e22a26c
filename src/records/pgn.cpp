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
#include "common/input.h"
#include "common/output.h"
#include "records/tags.h"

namespace {

// A line longer than this is taken in pieces, each cut after a blank, so that memory stays bounded
// and no word is cut in two.
constexpr std::size_t kPieceLimit = 1 << 16;
constexpr std::size_t kReadSize = 1 << 16;

constexpr std::size_t kLongestSuggestion = 63;

// With the mark that editors of old systems put at the end of a text file, Ctrl-Z.
constexpr std::string_view kBlanks = " \t\r\v\f\x1A";

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)); }

// A character of the text: its code and how many bytes it takes. Text is read as UTF-8; a byte
// that begins no UTF-8 character is taken as Windows-1252, as older files and editors write.
struct Glyph {
  char32_t code;
  std::size_t length;
};

Glyph GlyphAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF8   ? 0
                             : lead >= 0xF0 ? 4
                             : lead >= 0xE0 ? 3
                             : lead >= 0xC0 ? 2
                                            : 0;
  if (length > 1 && at + length <= text.size()) {
    char32_t code = lead & (0x3F >> (length - 1));
    std::size_t i = 1;
    for (; i < length && (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80; ++i)
      code = code << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    if (i == length) return {code, length};
  }
  constexpr std::pair<unsigned char, char32_t> kWindows1252[] = {
      {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x93, 0x201C},
      {0x94, 0x201D}, {0x96, 0x2013}, {0x97, 0x2014}};
  for (const auto& [byte, code] : kWindows1252)
    if (lead == byte) return {code, 1};
  return {lead, 1};
}

// Blanks: the non-breaking and typographic spaces among them, and the invisible marks of width
// and direction that web pages put between words.
bool IsBlankCode(char32_t code) {
  return (code < 0x80 && kBlanks.find(char(code)) != std::string_view::npos) || code == 0xA0 ||
         (code >= 0x2000 && code <= 0x200F) || (code >= 0x2028 && code <= 0x202F) ||
         code == 0x205F || code == 0x2060 || (code >= 0x2066 && code <= 0x2069) || code == 0x3000 ||
         code == 0xFEFF;
}

// The bytes of the blank at `at`, or 0.
std::size_t BlankLength(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80)
    return kBlanks.find(text[at]) != std::string_view::npos;
  const Glyph glyph = GlyphAt(text, at);
  return IsBlankCode(glyph.code) ? glyph.length : 0;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size())
    if (const std::size_t blank = BlankLength(text, at)) {
      at += blank;
    } else {
      break;
    }
  return at;
}

// Signs that annotate a move or a position, never one: punctuation, the evaluation signs (such
// as "+-" or "\xC2\xB1"), arrows and the other symbols of books and databases.
bool IsSignCode(char32_t code) {
  if (code < 0x80)
    return std::string_view("+-=/!?#~<>^_|,.:\"'&").find(char(code)) != std::string_view::npos;
  return (code >= 0xA1 && code <= 0xBF) || code == 0xD7 || code == 0xF7 ||
         (code >= 0x2010 && code <= 0x2BFF) || (code >= 0x2E00 && code <= 0x2E7F) ||
         (code >= 0x3001 && code <= 0x303F) || (code >= 0xFE00 && code <= 0xFE0F);
}

bool IsAllSigns(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Glyph glyph = GlyphAt(text, at);
    if (!IsSignCode(glyph.code)) return false;
    at += glyph.length;
  }
  return true;
}

// The typographic characters that stand for signs of move text, in the plain form.
constexpr std::pair<char32_t, std::string_view> kPlainSigns[] = {
    {0xD7, "x"},    {0x2026, "..."}, {0xBD, "1/2"},  {0x2020, "+"},  {0x2021, "#"},
    {0x203C, "!!"}, {0x2047, "??"},  {0x2048, "?!"}, {0x2049, "!?"},
};

// A word with its typographic characters in the plain forms that move text is written in: dashes
// and minus signs as "-", figurines as piece letters, and the signs of the table above.
std::string PlainText(std::string_view word) {
  if (std::ranges::all_of(word, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(word);
  std::string plain;
  for (std::size_t at = 0; at < word.size();) {
    const Glyph glyph = GlyphAt(word, at);
    const char32_t code = glyph.code;
    const auto sign =
        std::ranges::find(kPlainSigns, code, &std::pair<char32_t, std::string_view>::first);
    if ((code >= 0x2010 && code <= 0x2015) || code == 0x2212) {
      plain += '-';
    } else if (code >= 0x2654 && code <= 0x265F) {
      plain += "KQRBNP"[(code - 0x2654) % 6];
    } else if (sign != std::end(kPlainSigns)) {
      plain += sign->second;
    } else {
      plain += word.substr(at, glyph.length);
    }
    at += glyph.length;
  }
  return plain;
}

// Ends a word of the movetext. A numeric annotation glyph glued to a move begins a word of its own,
// and so does what follows a comma ("8. c3, O-O").
bool EndsMovetextWord(std::string_view text, std::size_t at) {
  return std::strchr("{}();$,[", text[at]) || BlankLength(text, at);
}
bool IsMoveMark(char c) { return c == '!' || c == '?'; }

// Inside a comment or variation every bracket separates words.
bool EndsPassageWord(std::string_view text, std::size_t at) {
  return std::strchr("{}()[];", text[at]) || BlankLength(text, at);
}

bool FillBuffer(PgnReader& reader) {
  if (reader.end_of_input || !reader.stream) return false;
  reader.buffer.resize(kReadSize);
  const std::size_t count = std::fread(reader.buffer.data(), 1, kReadSize, reader.stream);
  reader.buffer.resize(count);
  reader.buffer_used = 0;
  reader.end_of_input = count == 0;
  return count > 0;
}

// Takes the next line, or the next piece of a long one. A line ends at a newline, a carriage
// return and newline, or a carriage return alone, as each system writes them. False at the end of
// the input.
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
    if (std::exchange(reader.after_return, false) && reader.buffer[reader.buffer_used] == '\n') {
      ++reader.buffer_used;
      continue;
    }
    got_bytes = true;
    const char* begin = reader.buffer.data() + reader.buffer_used;
    const std::size_t room = kPieceLimit - reader.piece.size();
    const std::size_t available = std::min(reader.buffer.size() - reader.buffer_used, room);
    const char* end =
        std::find_if(begin, begin + available, [](char c) { return c == '\n' || c == '\r'; });
    if (end != begin + available) {
      const std::size_t length = std::size_t(end - begin);
      reader.piece.append(begin, length);
      reader.buffer_used += length + 1;
      reader.after_return = *end == '\r';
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
  if (reader.line_number == 1 && starts_line &&
      (reader.piece.starts_with("\xFF\xFE") || reader.piece.starts_with("\xFE\xFF"))) {
    if (!reader.quiet)
      EmitMessage(kShowAlways,
                  "ERROR.  the games are written in UTF-16, which is not read; save them as "
                  "UTF-8.\n");
    reader.end_of_input = true;
    reader.buffer.clear();
    reader.buffer_used = 0;
    reader.piece.clear();
    reader.carry.clear();
    reader.piece_continues = false;
    return false;
  }
  // Files joined one after another may each begin with a mark.
  if (starts_line && reader.piece.starts_with(kByteOrderMark))
    reader.cursor = kByteOrderMark.size();
  return true;
}

// A line whose first word begins with '[' holds tags; one that begins with '%' is an escape
// that PGN readers pass over.
void BeginLine(PgnReader& reader) {
  const std::size_t first = SkipBlanks(reader.piece, reader.cursor);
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

// The note that a capture is en passant, as books and forums write it, with the check or mate
// sign of the capture after it: "e.p.", "e.p", "ep.", "ep", "e.p.+".
bool IsEnPassantNote(std::string_view text) {
  text = text.substr(0, text.find_last_not_of("+#") + 1);
  return text == "e.p." || text == "e.p" || text == "ep." || text == "ep";
}

// What databases and books glue to a move: an evaluation ("+-", "=/+", or a sign such as
// "\xC2\xB1" in UTF-8) or punctuation, then perhaps a novelty mark or the note that a capture is
// en passant.
bool IsGluedMark(std::string_view rest) {
  while (!rest.empty()) {
    const Glyph glyph = GlyphAt(rest, 0);
    if (!IsSignCode(glyph.code)) break;
    rest.remove_prefix(glyph.length);
  }
  return rest.empty() || rest == "N" || rest == "TN" || IsEnPassantNote(rest);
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

bool IsNullMove(std::string_view word) {
  return word == "--" || word == "Z0" || word == "0000" || word == "@@@@";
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
    reader.game_has_tags = false;
    reader.game_fen.clear();
  }
  if (kind == PgnItemKind::kMove || kind == PgnItemKind::kNullMove) reader.game_has_movetext = true;
  if (kind == PgnItemKind::kTag) reader.game_has_tags = true;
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

struct TagPair {
  std::string_view name;
  std::string value;
  std::size_t end;  // just after the pair's ']', or after its value when the ']' is missing
  bool bracket_closed;
};

// Whether the quote at `at` can end a tag's value: the pair's ']' or the end of the line follows.
bool EndsTagValue(std::string_view piece, std::size_t at) {
  const std::size_t next = SkipBlanks(piece, at + 1);
  return next == piece.size() || piece[next] == ']';
}

// The tag pair whose '[' is at `open`. A value may hold \" and \\, and quotes that old databases
// did not escape, as in "The "Big" Open": a quote ends the value only where the pair ends, unless
// no quote there does. One that a word processor has put in curly quotes has them for its own.
// Nothing when the brackets hold no tag pair, as when it has no name or no closed value.
std::optional<TagPair> ParseTagPair(std::string_view piece, std::size_t open) {
  std::size_t at = SkipBlanks(piece, open + 1);
  std::size_t name_end = at;
  while (name_end < piece.size() && !BlankLength(piece, name_end) &&
         static_cast<unsigned char>(piece[name_end]) < 0x80 && !std::strchr("\"]", piece[name_end]))
    ++name_end;
  TagPair pair{
      .name = piece.substr(at, name_end - at), .value = {}, .end = 0, .bracket_closed = false};
  if (pair.name.empty() || !IsLetter(pair.name[0])) return std::nullopt;
  at = SkipBlanks(piece, name_end);
  if (at == piece.size()) return std::nullopt;
  const Glyph quote = GlyphAt(piece, at);
  const bool curly = quote.code == 0x201C || quote.code == 0x201D || quote.code == 0x201E;
  if (quote.code != '"' && !curly) return std::nullopt;
  std::size_t last_end = piece.size();  // the last quote that can end the value
  for (std::size_t q = piece.rfind('"'); q != std::string_view::npos && q > at;
       q = piece.rfind('"', q - 1)) {
    if (EndsTagValue(piece, q)) {
      last_end = q;
      break;
    }
  }
  bool closed = false;
  for (at += quote.length; at < piece.size() && !closed;) {
    const Glyph glyph = GlyphAt(piece, at);
    if (!curly && glyph.code == '\\' && at + 1 < piece.size()) {
      pair.value += piece[at + 1];
      at += 2;
      continue;
    }
    closed = (glyph.code == '"' &&
              (curly || last_end == piece.size() || at >= last_end || EndsTagValue(piece, at))) ||
             (curly && (glyph.code == 0x201C || glyph.code == 0x201D));
    if (!closed) pair.value += piece.substr(at, glyph.length);
    at += glyph.length;
  }
  if (!closed) return std::nullopt;
  const std::size_t bracket = piece.find(']', at);
  pair.bracket_closed = bracket != std::string_view::npos;
  pair.end = pair.bracket_closed ? bracket + 1 : at;
  return pair;
}

// Whether the line begins with a whole tag pair, as the next game's tags do.
bool BeginsWithTagPair(std::string_view piece, std::size_t from) {
  const std::size_t first = SkipBlanks(piece, from);
  if (first == piece.size() || piece[first] != '[') return false;
  const std::optional<TagPair> pair = ParseTagPair(piece, first);
  return pair && pair->bracket_closed;
}

// At the '[' of a tag pair. Brackets that hold no tag pair are passed over, and so is the rest of
// the line if they are not closed: they neither store a tag nor begin a game.
std::optional<PgnItem> ReadTag(PgnReader& reader) {
  std::optional<TagPair> pair = ParseTagPair(reader.piece, reader.cursor);
  if (!pair) {
    const std::size_t bracket = reader.piece.find(']', reader.cursor);
    if (bracket == std::string::npos)
      SkipRestOfLine(reader);
    else
      reader.cursor = bracket + 1;
    return std::nullopt;
  }
  reader.cursor = pair->end;
  PgnItem item = MakeItem(reader, PgnItemKind::kTag, pair->name);
  item.value = std::move(pair->value);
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

void SayPassageOpen(const PgnReader& reader, bool comment, int first_line,
                    const std::string& after) {
  if (reader.quiet) return;
  EmitMessage(kShowAlways, "WARNING.  the %s that begins at line %d is not closed%s.\n",
              comment ? "comment" : "variation", first_line, after.c_str());
}

// At the '{' or '(' that opens a comment or variation: reads to its end, whatever its length, and
// keeps the first move-like word in reader.word. A line that begins with a tag pair is the next
// game's, even while a passage is open: a passage that never closes loses no game after it.
PassageEnd ReadPassage(PgnReader& reader) {
  const int first_line = reader.line_number;
  const bool comment = reader.piece[reader.cursor] == '{';
  int depth = 0;
  bool in_comment = false;
  bool captured = false;
  reader.word.clear();
  for (;;) {
    if (reader.cursor >= reader.piece.size()) {
      if (!ReadPiece(reader)) {
        SayPassageOpen(reader, comment, first_line, " at the end of the input");
        return PassageEnd::kEndOfInput;
      }
      if (reader.piece_starts_line && BeginsWithTagPair(reader.piece, reader.cursor)) {
        SayPassageOpen(
            reader, comment, first_line,
            "; the tags of line " + std::to_string(reader.line_number) + " begin the next game");
        BeginLine(reader);
        return PassageEnd::kAbandoned;
      }
      continue;
    }
    if (const std::size_t blank = BlankLength(reader.piece, reader.cursor)) {
      reader.cursor += blank;
      continue;
    }
    const char c = reader.piece[reader.cursor];
    if (EndsPassageWord(reader.piece, reader.cursor)) {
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
    while (reader.cursor < reader.piece.size() && !EndsPassageWord(reader.piece, reader.cursor))
      reader.cursor += GlyphAt(reader.piece, reader.cursor).length;
    if (captured) continue;
    const std::string plain =
        PlainText(std::string_view(reader.piece).substr(start, reader.cursor - start));
    const std::string_view word = RemoveMoveNumber(plain);
    if (IsMoveLike(word) && word.size() <= kLongestSuggestion) {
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
  while (reader.cursor < piece.size() && !EndsMovetextWord(piece, reader.cursor)) {
    const bool mark = IsMoveMark(piece[reader.cursor]);
    if (marked && !mark) return;
    marked = mark;
    reader.cursor += GlyphAt(piece, reader.cursor).length;
  }
}

// What is known to be no move: move numbers, numeric annotation glyphs, evaluation and novelty
// marks, punctuation, and the note that a capture is en passant.
bool IsKnownNoMove(std::string_view word) {
  if (word.empty()) return true;  // a move number
  // A move number written with a colon, as some lists of moves do: "12:".
  if (word.size() > 1 && word.back() == ':' &&
      word.find_first_not_of("0123456789") == word.size() - 1)
    return true;
  if (word[0] == '$' && word.size() > 1 &&
      word.find_first_not_of("0123456789", 1) == std::string_view::npos)
    return true;
  return word == "N" || word == "TN" || word == "D" || word == "x" || IsEnPassantNote(word) ||
         IsAllSigns(word);
}

// The item that a word of the movetext gives, once its move number is taken off; nothing for a
// word that is known to be no move. Any other word is handed on as a move, for the caller to play
// or to name as the move that could not be played.
std::optional<PgnItem> MovetextItem(PgnReader& reader, std::string_view text) {
  reader.token = PlainText(text);
  std::string_view word = reader.token;
  if (word != "0000") word = RemoveMoveNumber(word);
  // As books print results: a draw as a half, and the score with a colon.
  if (word == "1/2" || word == "1/2:1/2") word = "1/2-1/2";
  if (word == "1:0") word = "1-0";
  if (word == "0:1") word = "0-1";
  PgnItemKind kind = PgnItemKind::kMove;
  if (IsResultToken(word)) {
    kind = PgnItemKind::kResult;
  } else if (IsNullMove(word)) {
    kind = PgnItemKind::kNullMove;
  } else if (IsKnownNoMove(word)) {
    return std::nullopt;
  }
  // A result written twice on its line, as when a page shows it after the moves and the copy
  // brings it along as well, ends one game; it begins none of its own.
  if (kind == PgnItemKind::kResult && reader.game > 0 && !reader.game_open &&
      reader.closing_result_line == reader.line_number) {
    if (word != reader.closing_result && !reader.quiet)
      EmitMessage(kShowAlways,
                  "WARNING.  the result %s at line %d follows the result %s of its game, and is "
                  "passed over.\n",
                  std::string(word).c_str(), reader.line_number, reader.closing_result.c_str());
    return std::nullopt;
  }
  PgnItem item = MakeItem(reader, kind, word);
  if (kind == PgnItemKind::kResult) {
    reader.game_open = false;
    reader.closing_result = word;
    reader.closing_result_line = reader.line_number;
    // The tags' result holds when they give one.
    if (!TagsGiveResult(reader.tags)) reader.tags.result_text = word;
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
    if (const std::size_t blank = BlankLength(reader.piece, reader.cursor)) {
      reader.cursor += blank;
      continue;
    }
    const char c = reader.piece[reader.cursor];
    // Tags on the line of the last game's result begin the next game, as in games pasted with
    // their line ends lost.
    if (c == '[' && !reader.game_open && BeginsWithTagPair(reader.piece, reader.cursor))
      reader.tag_line = true;
    if (reader.tag_line && c == '[') {
      if (std::optional<PgnItem> tag = ReadTag(reader)) return *tag;
      continue;
    }
    reader.tag_line = false;
    if (c == '{' || c == '(') {
      const PassageEnd end = ReadPassage(reader);
      if (end == PassageEnd::kEndOfInput) return EndOfInput(reader);
      // The tags that ended it are the next game's, even when this one has no moves yet.
      if (end == PassageEnd::kAbandoned) reader.game_has_movetext = reader.game_open;
      if (end == PassageEnd::kClosed && suggestions == PgnSuggestions::kReturn &&
          !reader.word.empty())
        return MakeItem(reader, PgnItemKind::kSuggestion, reader.word);
      continue;
    }
    if (c == ';') {
      SkipRestOfLine(reader);
      continue;
    }
    if (c == '}' || c == ')' || c == ',') {  // the end of a passage that never began, or a comma
      ++reader.cursor;
      continue;
    }
    if (c == '[') {  // a command such as [%clk 0:01:00] outside a comment
      const std::size_t bracket = reader.piece.find(']', reader.cursor);
      if (bracket != std::string::npos) {
        reader.cursor = bracket + 1;
        continue;
      }
    }
    const std::size_t start = reader.cursor;
    reader.cursor += GlyphAt(reader.piece, start).length;
    SkipWord(reader);
    const std::string_view word =
        std::string_view(reader.piece).substr(start, reader.cursor - start);
    if (std::optional<PgnItem> item = MovetextItem(reader, word)) return *item;
  }
}

std::optional<std::string> ResultAhead(const PgnReader& reader) {
  long position = 0;
  if (reader.stream && (position = std::ftell(reader.stream)) < 0) return std::nullopt;
  PgnReader ahead = reader;
  ahead.quiet = true;
  std::optional<std::string> result;
  for (PgnItem item = ReadPgnItem(ahead);
       item.kind != PgnItemKind::kEnd && item.game == reader.game; item = ReadPgnItem(ahead)) {
    if (item.kind == PgnItemKind::kResult) {
      result = item.text;
      break;
    }
  }
  if (reader.stream) {
    std::clearerr(reader.stream);
    if (std::fseek(reader.stream, position, SEEK_SET) != 0) return std::nullopt;
  }
  return result;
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

bool TagsGiveResult(const PgnTags& tags) {
  return tags.result_text != "*" && IsResultToken(tags.result_text);
}
