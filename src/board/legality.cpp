/*
 * Sorts out legal moves by taking the pseudo-legal list and testing whether each move leaves the
 * mover's king out of check. The other questions, such as mate, stalemate or how much of a line
 * can be played, are answered from that and by playing moves on copies of the board.
 */
#include "board/legality.h"

#include <algorithm>

MoveList LegalMoves(const Board& board) {
  MoveList list = PseudoLegalMoves(board);
  const auto illegal = std::ranges::remove_if(
      list, [&](MoveWord move) { return !LeavesKingSafe(board.position, move, board.side); });
  list.size -= int(illegal.size());
  return list;
}

bool IsLegalMove(const Board& board, MoveWord move) {
  // Membership is tested first, so a move word that does not fit this position is turned down
  // before it is tried.
  return std::ranges::count(PseudoLegalMoves(board), move) &&
         LeavesKingSafe(board.position, move, board.side);
}

bool GivesCheck(const Board& board, MoveWord move) {
  return InCheck(AfterMove(board, move).position, Opponent(board.side));
}

std::span<const MoveWord> LegalPart(Board board, const Variation& line) {
  const std::span<const MoveWord> moves = MovesFromRoot(line);
  std::size_t length = 0;
  // Stops at the first illegal move; `board` is a copy by value, so the caller's position stays.
  while (length < moves.size() && IsLegalMove(board, moves[length])) {
    board = AfterMove(board, moves[length++]);
  }
  return moves.first(length);
}

GameState NoLegalMoveState(const Board& board) {
  if (!LegalMoves(board).empty()) return GameState::kInPlay;
  return InCheck(board.position, board.side) ? GameState::kCheckmate : GameState::kStalemate;
}

std::uint64_t CountLeafMoves(const Board& board, int depth) {
  if (depth <= 0) return 1;
  const MoveList moves = LegalMoves(board);
  // The last ply is counted without playing it. From the standard position, depth 1 gives 20 and
  // depth 2 adds up 20 replies to each of 20 moves, 400.
  if (depth == 1) return moves.size;
  std::uint64_t leaves = 0;
  for (const MoveWord move : moves) leaves += CountLeafMoves(AfterMove(board, move), depth - 1);
  return leaves;
}
