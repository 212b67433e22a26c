/*
 * These functions make moves on whole boards and on the game itself, going through MakeMove with
 * the side chosen at run time. Rebuilding a position from its piece codes gives the same fields
 * and keys as the incremental updates, which is what the consistency check relies on.
 */
#include "board/make_move.h"

#include <algorithm>

namespace {

void RememberPosition(SmpBlock& block, Side side) {
  auto& keys = block.repetition_keys[side];
  int& count = block.repetition_count[side];
  // A full list loses its oldest key: the shift still uses the old count as its end, and the
  // decrement then frees the last slot.
  if (count == kMaxGameRepetitions) std::shift_left(keys.begin(), keys.begin() + count--, 1);
  keys[count++] = block.board_state.hash_key;
}

void MakeGameMove(Position& position, PlyState& state, MoveWord move, Side side) {
  side == kWhite ? MakeMove<kWhite>(position, state, move, 0)
                 : MakeMove<kBlack>(position, state, move, 0);
}

}  // namespace

void RebuildPositionState(Position& position, const PlyState& state) {
  // The codes are copied first, because the next line wipes the board they are read from.
  const BySquare<PieceCode> codes = position.board;
  position = {};
  for (Square square = 0; square < kSquareCount; ++square) {
    if (const PieceCode code = codes[square]) {
      make_move_detail::ChangeMan(position, SideOf(code), PieceOf(code), square, 1);
    }
  }
  position.hash_key ^= enpassant_keys[state.enpassant];
  for (const Side side : {kBlack, kWhite}) {
    position.king_square[side] = LowBit(Kings(position, side));
    // The key covers the rights that are missing, as in DropRights. A negative value, left by
    // castling in the search, counts as no rights.
    position.hash_key ^= CastleKey(side, ~std::max<int>(state.castle_rights[side], 0));
  }
}

Board AfterMove(Board board, MoveWord move) {
  MakeGameMove(board.position, board.state, move, board.side);
  board.side = Opponent(board.side);
  return board;
}

Board AfterPass(Board board) {
  ClearEnPassant(board.position, board.state);
  board.side = Opponent(board.side);
  return board;
}

void ApplyRootMove(SmpBlock& block, MoveWord move, Side side) {
  RememberPosition(block, side);
  MakeGameMove(block.board_state, block.ply_state[0], move, side);
  // After a pawn move or a capture no earlier position can recur, so both lists are emptied,
  // including the key just added.
  if (block.ply_state[0].fifty_move_count == 0) block.repetition_count = {};
}
