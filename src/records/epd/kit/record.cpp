/*
 * Turns EPD text into records and back, and edits a record's list of operations. Decoding moves
 * one Cursor over the line, first through the four position fields and then through operations
 * until the text ends; any misfit refuses the whole record. Conversions to and from a Board go by
 * way of text, so the FEN code alone decides what is legal. Decoding and EPDSetOperation both keep
 * opcodes unique, which lets a lookup stop at the first match.
 */
#include "records/epd/kit/record.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "board/fen.h"
#include "common/text.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::size_t kMaxOpcodeLength = 15;

// The cast matters: std::isalpha is undefined for negative values, which a plain char can hold.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)); }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)); }

// The castling letters with the rights and bits they stand for, in the order that they are written.
constexpr struct {
  char letter;
  Side side;
  // `right` is tested within one side's rights, while `bit` belongs to the single number that
  // covers both sides.
  int right, bit;
} kCastlingLetters[] = {{'K', kWhite, kCastleShort, kEPDWhiteShort},
                        {'Q', kWhite, kCastleLong, kEPDWhiteLong},
                        {'k', kBlack, kCastleShort, kEPDBlackShort},
                        {'q', kBlack, kCastleLong, kEPDBlackLong}};

// Reads the text from `at` on; `at` ends past what was read.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  bool AtEnd() const { return at >= text.size(); }
  // The null at the end lets callers compare with ';' or a quote without a separate test.
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  void SkipBlanks() {
    while (!AtEnd() && kBlanks.find(text[at]) != std::string_view::npos) ++at;
  }
  // Up to the next blank, or ';' when that ends the word too.
  std::string_view Word(bool semicolon_ends) {
    // The result is a view into the text, and empty when the cursor stands on a blank or at the
    // end.
    const std::size_t start = at;
    while (!AtEnd() && kBlanks.find(text[at]) == std::string_view::npos &&
           !(semicolon_ends && text[at] == ';')) {
      ++at;
    }
    return text.substr(start, at - start);
  }
};

std::optional<EPDPosition> ReadPosition(Cursor& cursor) {
  std::array<std::string_view, 4> fields;
  for (std::string_view& field : fields) {
    cursor.SkipBlanks();
    // A field that is not there comes out empty, and is left for ReadFenFields to judge.
    field = cursor.Word(false);
  }
  const FenReading reading = ReadFenFields(fields, FenRules::kRecord);
  if (!reading.in_form) return std::nullopt;
  const FenFields& read = reading.fields;
  EPDPosition position{read.board, read.side, 0, read.enpassant.value_or(-1)};
  for (const auto& entry : kCastlingLetters) {
    // The rights "Kq" add up to 1 + 8 = 9.
    if (read.castle_rights[entry.side] & entry.right) position.castling |= entry.bit;
  }
  return position;
}

bool IsOpcode(std::string_view word) {
  if (word.empty() || word.size() > kMaxOpcodeLength || !IsLetter(word[0])) return false;
  return std::ranges::all_of(word, [](char c) { return IsLetterOrDigit(c) || c == '_'; });
}

// An operation ends at its ';', or, the last of a record, at the end of the line: many tools and
// hands leave the last ';' out.
std::optional<EPDOperation> ReadOperation(Cursor& cursor) {
  // "noop;" gives the opcode alone, as the word stops before the ';'. A stray ';' gives an empty
  // word, which IsOpcode refuses.
  EPDOperation operation{std::string(cursor.Word(true)), {}};
  if (!IsOpcode(operation.opcode)) return std::nullopt;
  for (;;) {
    cursor.SkipBlanks();
    if (cursor.AtEnd()) return operation;
    if (cursor.Peek() == ';') {
      ++cursor.at;
      return operation;
    }
    if (cursor.Peek() == '"') {
      // The string runs to the very next quote, as there is no escape for one; "" is a valid,
      // empty operand. A string left open refuses the record.
      const std::size_t close = cursor.text.find('"', cursor.at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      operation.operands.push_back(
          {std::string(cursor.text.substr(cursor.at + 1, close - cursor.at - 1)), true});
      cursor.at = close + 1;
      // A closing quote must be followed by a blank, a ';' or the end, so "a"b is refused rather
      // than read as two operands.
      if (!cursor.AtEnd() && cursor.Peek() != ';' && kBlanks.find(cursor.Peek()) == kBlanks.npos)
        return std::nullopt;
    } else {
      // Never empty here, since blanks, ';' and the end are dealt with above; the loop therefore
      // moves on each time.
      const std::string_view word = cursor.Word(true);
      if (ContainsText(word, "\"")) return std::nullopt;
      operation.operands.push_back({std::string(word), false});
    }
  }
}

// Nothing is escaped or checked: a text holding a quote, or a bare one holding a blank or ';',
// would not read back as the same operand.
std::string OperandText(const EPDOperand& operand) {
  return operand.quoted ? '"' + operand.text + '"' : operand.text;
}

}  // namespace

std::vector<std::string> EPDTokenizeLine(std::string_view line) {
  std::vector<std::string> tokens;
  Cursor cursor{line};
  for (cursor.SkipBlanks(); !cursor.AtEnd(); cursor.SkipBlanks()) {
    tokens.emplace_back(cursor.Word(false));
  }
  return tokens;
}

std::optional<EPDRecord> EPDDecodeText(std::string_view text) {
  Cursor cursor{text};
  EPDRecord record;
  const std::optional<EPDPosition> position = ReadPosition(cursor);
  if (!position) return std::nullopt;
  record.position = *position;
  if (!cursor.AtEnd() && kBlanks.find(cursor.Peek()) == kBlanks.npos) return std::nullopt;
  for (cursor.SkipBlanks(); !cursor.AtEnd(); cursor.SkipBlanks()) {
    std::optional<EPDOperation> operation = ReadOperation(cursor);
    // A second operation with the same opcode makes the record invalid; it does not replace the
    // first.
    if (!operation || EPDFindOperation(record, operation->opcode)) return std::nullopt;
    record.operations.push_back(std::move(*operation));
  }
  return record;
}

// Each operation gets its ';', so a record read without the last one gains it when written again.
std::string EPDEncode(const EPDRecord& record) {
  std::string text = EPDPositionText(record.position);
  for (const EPDOperation& operation : record.operations) {
    text += ' ' + operation.opcode;
    for (const EPDOperand& operand : operation.operands) text += ' ' + OperandText(operand);
    text += ';';
  }
  return text;
}

// Castling 9 is written "Kq", and no rights at all "-". The letters follow the table's order,
// whatever order the text had.
std::string EPDPositionText(const EPDPosition& position) {
  std::string castling;
  for (const auto& entry : kCastlingLetters) {
    if (position.castling & entry.bit) castling += entry.letter;
  }
  return PlacementText(position.board) + (position.side == kWhite ? " w " : " b ") +
         (castling.empty() ? "-" : castling) + ' ' +
         (position.enpassant < 0 ? "-" : SquareText(position.enpassant));
}

EPDPosition EPDPositionFromBoard(const Board& board) {
  // The board's own text leaves out rights and squares that cannot be used.
  return EPDDecodeText(FenText(board)).value().position;
}

// Silent, because a record's position may well be illegal; the caller learns of it from the empty
// result.
std::optional<Board> EPDBoardFromPosition(const EPDPosition& position) {
  return ParseFen(EPDPositionText(position), Report::kSilent);
}

// The pointer leads into the record's own list, so adding, dropping or sorting operations can make
// it stale.
const EPDOperation* EPDFindOperation(const EPDRecord& record, std::string_view opcode) {
  const auto found = std::ranges::find(record.operations, opcode, &EPDOperation::opcode);
  return found == record.operations.end() ? nullptr : &*found;
}

// Returns a copy, which outlives changes to the record. An operation without operands gives
// nothing, just like a missing one.
std::optional<std::string> EPDFirstOperand(const EPDRecord& record, std::string_view opcode) {
  const EPDOperation* operation = EPDFindOperation(record, opcode);
  if (!operation || operation->operands.empty()) return std::nullopt;
  return operation->operands.front().text;
}

// All the old operands go with the old operation; none are merged.
void EPDSetOperation(EPDRecord& record, EPDOperation operation) {
  const auto found = std::ranges::find(record.operations, operation.opcode, &EPDOperation::opcode);
  if (found == record.operations.end()) {
    record.operations.push_back(std::move(operation));
  } else {
    *found = std::move(operation);
  }
}

void EPDSetIntegerOperation(EPDRecord& record, std::string_view opcode, std::int64_t value) {
  EPDSetOperation(record, {std::string(opcode), {{std::to_string(value), false}}});
}

// The text becomes one bare operand, so it has to be a single word, such as a move in SAN.
void EPDSetTextOperation(EPDRecord& record, std::string_view opcode, std::string_view text) {
  EPDSetOperation(record, {std::string(opcode), {{std::string(text), false}}});
}

// Does nothing when the record has no such operation.
void EPDDropOperation(EPDRecord& record, std::string_view opcode) {
  std::erase_if(record.operations,
                [&](const EPDOperation& operation) { return operation.opcode == opcode; });
}

// Capitals sort before small letters, so "Zz" would come before "acd".
void EPDSortOperations(EPDRecord& record) {
  std::ranges::stable_sort(record.operations, {}, &EPDOperation::opcode);
}
