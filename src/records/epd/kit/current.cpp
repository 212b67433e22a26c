/*
 * Holds one current position with its clocks, its board and its legal moves, and a stack of the
 * positions that moves were played from. Setting or loading a position empties the stack,
 * executing a move pushes a full copy, and taking back pops it. Whatever changes the position ends
 * by renewing the move list, which the look-ups by move or text rely on. All callers share this
 * one position, so loading another replaces it for everyone.
 */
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
  // Empty when the position is not legal; the move list is then empty too.
  std::optional<Board> board;
  std::vector<EPDMove> moves;
};

// The toolkit's one position, with the ones it came from.
struct Toolkit {
  Current current;
  std::vector<Current> history;  // the positions before the moves played
} kit;

// The clocks are counts, so a record cannot make them anything else.
EPDEnvironment ClocksOf(const EPDRecord& record) {
  EPDEnvironment environment;
  if (const auto hmvc = EPDFirstOperand(record, "hmvc")) {
    // An hmvc of -3 becomes 0 and an fmvn of 0 becomes 1, the lowest values that make sense for
    // the two clocks.
    environment.halfmove_clock = int(std::clamp<std::int64_t>(ParseInteger(*hmvc), 0, 9999));
  }
  if (const auto fmvn = EPDFirstOperand(record, "fmvn")) {
    environment.fullmove_number = int(std::clamp<std::int64_t>(ParseInteger(*fmvn), 1, 9999));
  }
  return environment;
}

void Regenerate() {
  kit.current.moves.clear();
  if (!kit.current.board) return;
  for (const MoveWord move : LegalMoves(*kit.current.board)) {
    kit.current.moves.push_back({move, SanText(*kit.current.board, move)});
  }
}

}  // namespace

EPDEnvironment& EPDCurrentEnvironment() { return kit.current.environment; }
const std::optional<Board>& EPDCurrentBoard() { return kit.current.board; }

bool EPDPositionIsLegal() { return kit.current.board.has_value(); }

void EPDSetStartPosition() { EPDSetBoard(StandardBoard(), {}); }

void EPDSetBoard(const Board& board, const EPDEnvironment& environment) {
  kit.history.clear();
  kit.current.board = board;
  // The board's counter stops at the fifty-move limit, while the environment below keeps the clock
  // as it was given.
  kit.current.board->state.fifty_move_count = std::min(environment.halfmove_clock, kFiftyMovePlies);
  kit.current.position = EPDPositionFromBoard(board);
  kit.current.environment = environment;
  Regenerate();
}

void EPDLoadPosition(const EPDRecord& record) {
  kit.history.clear();
  kit.current.position = record.position;
  kit.current.environment = ClocksOf(record);
  // An illegal position leaves no board, but its fields stay in position, so that EPDCurrentText
  // can still show it.
  kit.current.board = EPDBoardFromPosition(record.position);
  if (kit.current.board) {
    kit.current.board->state.fifty_move_count =
        std::min(kit.current.environment.halfmove_clock, kFiftyMovePlies);
  }
  Regenerate();
}

EPDRecord EPDRecordFromPosition() { return {kit.current.position, {}}; }

std::string EPDCurrentText() {
  return kit.current.board ? FenText(*kit.current.board) : EPDPositionText(kit.current.position);
}

const std::vector<EPDMove>& EPDGenerateMoves() {
  Regenerate();
  return kit.current.moves;
}

const std::vector<EPDMove>& EPDCurrentMoves() { return kit.current.moves; }

// The order lasts until the list is next generated. Look-ups search the whole list and don't
// depend on it.
void EPDSortMovesBySAN() { std::ranges::sort(kit.current.moves, {}, &EPDMove::san); }

std::optional<EPDMove> EPDSANToMove(std::string_view text) {
  if (!kit.current.board || text.empty()) return std::nullopt;
  // The text is parsed silently; text that names no move ends as an empty result in EPDFindMove,
  // so callers report failures themselves.
  return EPDFindMove(ParseMoveText(*kit.current.board, text, Report::kSilent));
}

std::optional<EPDMove> EPDFindMove(MoveWord move) {
  const auto found = std::ranges::find(kit.current.moves, move, &EPDMove::move);
  if (move == kNoMove || found == kit.current.moves.end()) return std::nullopt;
  return *found;
}

std::string EPDMoveToSAN(const EPDMove& move) { return move.san; }

// Needs a legal current position and a move from its list, as neither is checked here.
void EPDExecute(const EPDMove& move) {
  kit.history.push_back(kit.current);
  Board& board = *kit.current.board;
  // Counted before the move changes the side: after Black's move 12 the number is 13, after
  // White's it stays 12.
  if (board.side == kBlack) ++kit.current.environment.fullmove_number;
  board = AfterMove(board, move.move);
  kit.current.environment.halfmove_clock = board.state.fifty_move_count;
  kit.current.position = EPDPositionFromBoard(board);
  Regenerate();
}

// Restores the clocks and the move list along with the board, since the whole state was saved.
// False means that no played move is left, which lets callers loop on it.
bool EPDTakeBack() {
  if (kit.history.empty()) return false;
  kit.current = std::move(kit.history.back());
  kit.history.pop_back();
  return true;
}

bool EPDExecuteUpdate(MoveWord move) {
  Regenerate();
  const std::optional<EPDMove> found = EPDFindMove(move);
  if (found) EPDExecute(*found);
  return found.has_value();
}

void EPDClearHistory() { kit.history.clear(); }
