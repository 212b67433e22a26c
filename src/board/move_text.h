// Moves to and from text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/move.h"
#include "common/output.h"
#include "common/position.h"

// The one legal move that the text names, or kNoMove. Reads SAN generously, and the long and
// coordinate forms; "!" and "?" end the text.
MoveWord ParseMoveText(const Board& board, std::string_view text, Report report);

// The same for a word of a game record, silently: a move number before the move is passed over,
// and a number or a result alone is no move.
MoveWord ParseMoveToken(const Board& board, std::string_view token);

// The shortest SAN of a legal move, with its check or mate mark, whatever the settings.
std::string SanText(const Board& board, MoveWord move);

// The move as the user wants it: SAN, or the long form (Ng1f3) while long_notation is set.
std::string MoveToText(const Board& board, MoveWord move);

// The legal part of a line from `board`, a blank before each item. While move numbers are shown
// they count from `move_number`.
std::string PathToText(Board board, const Variation& line, int move_number);
