// Positions to and from FEN text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/output.h"
#include "common/position.h"
#include "common/words.h"

Board StandardBoard();

// Whether the position can stand: the numbers of men, the kings, the pawns' ranks, and the side
// that is not to move not in check.
bool CheckPositionLegal(const Board& board, Report report);

// Reads placement, side to move and, if present, castling and en passant; further fields are
// ignored. Nothing if a field is wrong or the position cannot stand.
std::optional<Board> ParseFen(const Words& fields, Report report);
std::optional<Board> ParseFen(std::string_view text, Report report);

// The four fields, one blank between them. Castling rights that cannot be used are left out.
std::string FenText(const Board& board);
