/*
 * Plays out the highest-scoring move for either side in turn, then prints the moves wrapped to the
 * display's width. Each legal move is scored by looking up the position it leads to, so the line
 * goes on only while such lookups succeed. The line is built as one string first, and broken at
 * blanks only when printed.
 */
#include "tablebase/best_line.h"

#include <vector>

#include "board/last_search.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "tablebase/probe.h"

namespace {

constexpr int kMaxLinePlies = 1023;

struct BestMove {
  MoveWord move = kNoMove;
  int score = -kNoBound;
  bool stands_out = false;
};

// The score is from the mover's view: the lookup is for the opponent, who is then to move, so 30
// there becomes -30 here. Bare kings take the mover's own draw value, with no change of sign.
std::optional<int> ScoreOfMove(const Board& board, MoveWord move) {
  const Board after = AfterMove(board, move);
  const bool bare_kings = Occupied(after.position) == OfBothSides(after.position, kKing);
  if (bare_kings) return last_search.draw_value[board.side];
  const std::optional<int> score = TablebaseLookup(after.position, after.state, after.side);
  return score ? std::optional(-*score) : std::nullopt;
}

// Of equal moves, the first.
BestMove FindBestMove(const Board& board) {
  const MoveList moves = LegalMoves(board);
  BestMove best;
  for (const MoveWord move : moves) {
    const std::optional<int> score = ScoreOfMove(board, move);
    // A move without a score is passed over; if none has one, the best move stays kNoMove and the
    // line ends.
    if (!score || *score < best.score) continue;
    if (*score == best.score) {
      best.stands_out = false;
    } else {
      best = {move, *score, moves.size > 1};
    }
  }
  return best;
}

// Empty if there is no first move.
std::string LineText(Board board) {
  const bool numbered = IsShown(kShowMoveNumbers);
  int move_number = game_state.full_move_number;
  BySide<std::vector<HashKey>> seen;
  std::string text;
  for (int ply = 0; ply < kMaxLinePlies; ++ply) {
    const BestMove best = FindBestMove(board);
    if (!best.move) break;
    if (numbered && ply == 0) {
      text = Format("%d.", move_number) + (board.side == kBlack ? " ..." : "");
    } else if (numbered && board.side == kWhite) {
      // From Black's move 12 the text starts "12. ...", and White's reply is numbered 13.
      text += Format(" %d.", ++move_number);
    }
    const Board after = AfterMove(board, best.move);
    text += " " + MoveToText(board, best.move);
    if (best.stands_out && NoLegalMoveState(after) != GameState::kCheckmate) text += '!';

    // Tested after the move is added, so a position that comes back shows its move once more
    // before the line ends.
    if (std::ranges::count(seen[board.side], board.position.hash_key) > 0) break;
    seen[board.side].push_back(board.position.hash_key);
    board = after;
  }
  return text;
}

// Where the line before the blank is as long as a narrower width allows. At the usual widths a
// line ends at its first blank in columns 64 to 79, so that the lines are of much the same length.
std::size_t LineBreak(std::string_view text, std::size_t width) {
  constexpr std::size_t kUsualFirst = 64, kUsualLast = 79;
  if (width >= kUsualLast) {
    const std::size_t blank = text.find(' ', kUsualFirst);
    // With no blank found, npos is above kUsualLast, and the width decides.
    if (blank <= kUsualLast) return blank;
  }
  const std::size_t blank = text.rfind(' ', width);
  // Unnumbered text begins with a blank; a break there would print an empty line.
  if (blank != std::string_view::npos && blank > 0) return blank;
  return text.find(' ', 1);  // a word longer than the line stands alone
}

void PrintWrapped(std::string_view text) {
  const std::size_t width = std::max(display_settings.line_length.Load(), 1);
  while (text.size() > width) {
    const std::size_t blank = LineBreak(text, width);
    if (blank == std::string_view::npos) break;
    Print("%.*s\n", int(blank), text.data());
    text.remove_prefix(blank + 1);
  }
  Print("%.*s\n", int(text.size()), text.data());
}

}  // namespace

void ShowTablebaseLine(const Board& board) {
  if (AnyCastleRight(board.state)) return;
  if (!TablebaseLookup(board.position, board.state, board.side)) return;
  const std::string text = LineText(board);
  if (!text.empty()) PrintWrapped(text);
}
