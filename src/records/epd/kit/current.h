// The toolkit's current position, its moves in SAN, and the moves played on it. The rules and the
// notation are the board's; this layer only keeps the EPD view of them. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/move.h"
#include "records/epd/kit/record.h"

// What the four fields leave out.
struct EPDEnvironment {
  int halfmove_clock = 0;
  int fullmove_number = 1;
};

// A legal move of the current position with its canonical SAN: disambiguated as little as
// possible, with its check or mate mark.
struct EPDMove {
  MoveWord move = kNoMove;
  std::string san;
  bool operator==(const EPDMove&) const = default;
};

EPDEnvironment& EPDCurrentEnvironment();

// The current position as a board; nothing when it is not legal.
const std::optional<Board>& EPDCurrentBoard();

bool EPDPositionIsLegal();

// The standard initial position, with no moves played.
void EPDSetStartPosition();

// Makes the position of a legal board current, with its clocks; the history is emptied.
void EPDSetBoard(const Board& board, const EPDEnvironment& environment);

// Makes the record's position current; its hmvc and fmvn operations give the clocks. The
// history is emptied.
void EPDLoadPosition(const EPDRecord& record);

// A record of the current position without operations.
EPDRecord EPDRecordFromPosition();

// The four fields of the current position.
std::string EPDCurrentText();

// The flagged legal list: every legal move of the current position, with its SAN. Empty for a
// position that is not legal.
const std::vector<EPDMove>& EPDGenerateMoves();
const std::vector<EPDMove>& EPDCurrentMoves();
void EPDSortMovesBySAN();

// The move of the list that the text names, read as generously as a user's move.
std::optional<EPDMove> EPDSANToMove(std::string_view text);
std::optional<EPDMove> EPDFindMove(MoveWord move);

std::string EPDMoveToSAN(const EPDMove& move);

// Plays a move of the list, or takes the last one back; the list follows the position.
void EPDExecute(const EPDMove& move);
bool EPDTakeBack();

// Plays the move of the list that equals this one. False, and nothing played, when there is none.
[[nodiscard]] bool EPDExecuteUpdate(MoveWord move);

// Forgets the moves played, keeping the position that they led to.
void EPDClearHistory();
