#include "records/epd/kit/current.h"

#include <algorithm>

#include "board/fen.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "common/text.h"

namespace {

struct Current {
  EPDPosition position;
  EPDEnvironment environment;
  std::optional<Board> board;
  std::vector<EPDMove> moves;
};

Current current;
std::vector<Current> history;  // the positions before the moves played

// The clocks are counts, so a record cannot make them anything else.
EPDEnvironment ClocksOf(const EPDRecord& record) {
  EPDEnvironment environment;
  if (const auto hmvc = EPDFirstOperand(record, "hmvc")) {
    environment.halfmove_clock = int(std::clamp<std::int64_t>(ParseInteger(*hmvc), 0, 9999));
  }
  if (const auto fmvn = EPDFirstOperand(record, "fmvn")) {
    environment.fullmove_number = int(std::clamp<std::int64_t>(ParseInteger(*fmvn), 1, 9999));
  }
  return environment;
}

void Regenerate() {
  current.moves.clear();
  if (!current.board) return;
  for (const MoveWord move : LegalMoves(*current.board)) {
    current.moves.push_back({move, SanText(*current.board, move)});
  }
}

}  // namespace

EPDEnvironment& EPDCurrentEnvironment() { return current.environment; }
const std::optional<Board>& EPDCurrentBoard() { return current.board; }

bool EPDPositionIsLegal() { return current.board.has_value(); }

void EPDSetStartPosition() { EPDSetBoard(StandardBoard(), {}); }

void EPDSetBoard(const Board& board, const EPDEnvironment& environment) {
  history.clear();
  current.board = board;
  current.board->state.fifty_move_count = std::min(environment.halfmove_clock, kFiftyMovePlies);
  current.position = EPDPositionFromBoard(board);
  current.environment = environment;
  Regenerate();
}

void EPDLoadPosition(const EPDRecord& record) {
  history.clear();
  current.position = record.position;
  current.environment = ClocksOf(record);
  current.board = EPDBoardFromPosition(record.position);
  if (current.board) {
    current.board->state.fifty_move_count =
        std::min(current.environment.halfmove_clock, kFiftyMovePlies);
  }
  Regenerate();
}

EPDRecord EPDRecordFromPosition() { return {current.position, {}}; }

std::string EPDCurrentText() {
  return current.board ? FenText(*current.board) : EPDPositionText(current.position);
}

const std::vector<EPDMove>& EPDGenerateMoves() {
  Regenerate();
  return current.moves;
}

const std::vector<EPDMove>& EPDCurrentMoves() { return current.moves; }

void EPDSortMovesBySAN() { std::ranges::sort(current.moves, {}, &EPDMove::san); }

std::optional<EPDMove> EPDSANToMove(std::string_view text) {
  if (!current.board || text.empty()) return std::nullopt;
  return EPDFindMove(ParseMoveText(*current.board, text, Report::kSilent));
}

std::optional<EPDMove> EPDFindMove(MoveWord move) {
  const auto found = std::ranges::find(current.moves, move, &EPDMove::move);
  if (move == kNoMove || found == current.moves.end()) return std::nullopt;
  return *found;
}

std::string EPDMoveToSAN(const EPDMove& move) { return move.san; }

void EPDExecute(const EPDMove& move) {
  history.push_back(current);
  Board& board = *current.board;
  if (board.side == kBlack) ++current.environment.fullmove_number;
  board = AfterMove(board, move.move);
  current.environment.halfmove_clock = board.state.fifty_move_count;
  current.position = EPDPositionFromBoard(board);
  Regenerate();
}

bool EPDTakeBack() {
  if (history.empty()) return false;
  current = std::move(history.back());
  history.pop_back();
  return true;
}

bool EPDExecuteUpdate(MoveWord move) {
  Regenerate();
  const std::optional<EPDMove> found = EPDFindMove(move);
  if (found) EPDExecute(*found);
  return found.has_value();
}

void EPDClearHistory() { history.clear(); }
