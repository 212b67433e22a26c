// EPD records: a position of four fields and a list of operations, as text and as data.
//
// A record reads "placement side castling en-passant" followed by operations, each an opcode, its
// operands and a ";". An operand is a bare word, or a string in double quotes that may hold blanks
// and ";" but no quote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/position.h"

// Castling bits of the four-field form.
constexpr int kEPDWhiteShort = 1, kEPDWhiteLong = 2, kEPDBlackShort = 4, kEPDBlackLong = 8;

// The four fields as the text gave them; such a position need not be legal.
struct EPDPosition {
  BySquare<PieceCode> board{};
  Side side = kWhite;
  int castling = 0;    // kEPDWhiteShort ...
  int enpassant = -1;  // the square passed over, or -1
  bool operator==(const EPDPosition&) const = default;
};

struct EPDOperand {
  std::string text;
  bool quoted = false;  // a string, written in quotes
  bool operator==(const EPDOperand&) const = default;
};

struct EPDOperation {
  std::string opcode;
  std::vector<EPDOperand> operands;
  bool operator==(const EPDOperation&) const = default;
};

struct EPDRecord {
  EPDPosition position;
  std::vector<EPDOperation> operations;  // no opcode twice
  bool operator==(const EPDRecord&) const = default;
};

// Splits a command line at white space.
std::vector<std::string> EPDTokenizeLine(std::string_view line);

// Nothing when the text is no valid record.
std::optional<EPDRecord> EPDDecodeText(std::string_view text);

// The record as one line, its operations in their order.
std::string EPDEncode(const EPDRecord& record);

// The placement, side, castling and en-passant fields.
std::string EPDPositionText(const EPDPosition& position);

// The position of a legal board, and back; nothing when the fields make no legal position.
EPDPosition EPDPositionFromBoard(const Board& board);
std::optional<Board> EPDBoardFromPosition(const EPDPosition& position);

const EPDOperation* EPDFindOperation(const EPDRecord& record, std::string_view opcode);

// The first operand of the operation, when there is one.
std::optional<std::string> EPDFirstOperand(const EPDRecord& record, std::string_view opcode);

// Replaces an operation of the same opcode in its place, or appends it.
void EPDSetOperation(EPDRecord& record, EPDOperation operation);
void EPDSetIntegerOperation(EPDRecord& record, std::string_view opcode, std::int64_t value);
void EPDSetTextOperation(EPDRecord& record, std::string_view opcode, std::string_view text);

void EPDDropOperation(EPDRecord& record, std::string_view opcode);

// Operations in ASCII order of their opcodes.
void EPDSortOperations(EPDRecord& record);
