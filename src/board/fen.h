// Positions to and from FEN text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "common/position.h"
#include "common/words.h"

Board StandardBoard();

// Whether the position can stand: the numbers of men, the kings, the pawns' ranks, and the side
// that is not to move not in check.
bool CheckPositionLegal(const Board& board, Report report);

// The two ways to read the four fields. A game takes what it can use and reads past the rest, and
// then the position must stand; a record keeps the fields as they were written, so it takes only
// text in form, whatever position that makes.
enum class FenRules { kGame, kRecord };

// The four fields as written, before anything is asked of the men they place.
struct FenFields {
  BySquare<PieceCode> board{};
  Side side = kWhite;
  BySide<std::int8_t> castle_rights{};  // kCastleShort, kCastleLong
  std::optional<Square> enpassant;      // the square named
};

struct FenReading {
  FenFields fields;
  bool in_form = true;  // the text keeps the rules; under kGame, exactly when errors is empty
  std::vector<const char*> errors;  // the faults a game has words for, in the order found
};

// Reads placement, side to move, castling and en passant by the rules given. Each field is read
// whatever is wrong with another, so that a game can tell of every fault.
FenReading ReadFenFields(const std::array<std::string_view, 4>& fields, FenRules rules);

// Reads placement, side to move and, if present, castling and en passant; further fields are
// ignored. Nothing if a field is wrong or the position cannot stand.
std::optional<Board> ParseFen(const Words& fields, Report report);
std::optional<Board> ParseFen(std::string_view text, Report report);

// The first field: the men rank by rank from the eighth, a digit for a run of empty squares.
std::string PlacementText(const BySquare<PieceCode>& board);

// The four fields, one blank between them. Castling rights that cannot be used are left out.
std::string FenText(const Board& board);
