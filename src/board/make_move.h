// Making and taking back moves. Nothing here asks whether a move is legal.
#pragma once

#include <cassert>

#include "board/castling.h"
#include "board/keys.h"
#include "board/verify.h"
#include "common/block.h"

// Derives all the rest of the position from its 64 piece codes and the state.
void RebuildPositionState(Position& position, const PlyState& state);

// The board after a pseudo-legal move.
Board AfterMove(Board board, MoveWord move);

// The board after the side to move has given up its turn.
Board AfterPass(Board board);

constexpr bool IsEnPassant(const Position& position, MoveWord move) {
  return Moved(move) == kPawn && Captured(move) && !position.board[To(move)];
}

namespace make_move_detail {

inline constexpr ByPiece<std::int8_t> kPiecePoints = {0, 0, 3, 3, 5, 9, 0};
inline constexpr ByPiece<std::int8_t> kHeavyUnits = {0, 0, 0, 0, 1, 2, 0};
inline constexpr ByPiece<std::int8_t> kLightUnits = {0, 0, 1, 1, 0, 0, 0};

// Puts a man on the squares that lack it and takes it off those that have it, in the bitboards
// and the keys; `key` is the sum of its keys on those squares.
inline void Toggle(Position& position, Side side, Piece piece, Bitboard squares, HashKey key) {
  position.bitboards[side][piece] ^= squares;
  position.bitboards[side][kNoPiece] ^= squares;
  position.hash_key ^= key;
  position.pawn_hash_key ^= piece == kPawn ? key : 0;
}

// A man enters the board (change 1) or leaves it (change -1).
inline void ChangeMan(Position& position, Side side, Piece piece, Square square, int change) {
  Toggle(position, side, piece, Bit(square), piece_keys[side][piece][square]);
  position.board[square] = change > 0 ? CodeOf(side, piece) : 0;
  position.material_balance += change * material_values[piece][side];
  position.piece_counts[side][piece] += change;
  position.piece_counts[side][kNoPiece] += change * kPiecePoints[piece];
  position.heavy_piece_count[side] += change * kHeavyUnits[piece];
  position.light_piece_count[side] += change * kLightUnits[piece];
  position.TotalAllPieces += change;
}

inline void MoveMan(Position& position, Side side, Piece piece, Square from, Square to) {
  const auto& keys = piece_keys[side][piece];
  Toggle(position, side, piece, Bit(from) | Bit(to), keys[from] ^ keys[to]);
  position.board[from] = 0;
  position.board[to] = CodeOf(side, piece);
}

inline void DropRights(Position& position, PlyState& state, Side side, int rights) {
  if (!HasRight(state, side, rights)) return;
  position.hash_key ^= CastleKey(side, state.castle_rights[side] & rights);
  state.castle_rights[side] &= ~rights;
}

constexpr int RightOfCorner(Side side, Square square) {
  if (square == ShortCastling(side).rook_from) return kCastleShort;
  return square == LongCastling(side).rook_from ? kCastleLong : 0;
}

template <Side side>
void UpdateCastling(Position& position, PlyState& state, MoveWord move, int ply) {
  if (Captured(move) == kRook) {
    DropRights(position, state, Opponent(side), RightOfCorner(Opponent(side), To(move)));
  }
  if (Moved(move) == kRook) DropRights(position, state, side, RightOfCorner(side, From(move)));
  if (Moved(move) == kKing) DropRights(position, state, side, kCastleBoth);
  if (IsCastling(move)) {
    const Castling castling = CastlingOf(side, move);
    MoveMan(position, side, kRook, castling.rook_from, castling.rook_to);
    state.castle_rights[side] = std::int8_t(-ply);
  }
}

template <Side side>
constexpr bool AllowsEnPassant(const Position& position, MoveWord move) {
  const bool double_step = (Moved(move) == kPawn) & (To(move) - From(move) == 2 * Forward(side));
  return double_step & bool(Beside(Bit(To(move))) & Pawns(position, Opponent(side)));
}

}  // namespace make_move_detail

inline void ClearEnPassant(Position& position, PlyState& state) {
  position.hash_key ^= enpassant_keys[state.enpassant];
  state.enpassant = 0;
}

// `ply` is 0 for a move of the game. Inlined into the search's few callers: as a call, saving and
// restoring the registers it needs cost a fifth of what it does.
template <Side side>
[[gnu::always_inline]] inline void MakeMove(Position& position, PlyState& state, MoveWord move,
                                            int ply) {
  using namespace make_move_detail;
  const Square from = From(move), to = To(move);
  const Piece piece = Moved(move);

  ClearEnPassant(position, state);
  state.fifty_move_count = piece == kPawn ? 0 : state.fifty_move_count + 1;
  if (Captured(move)) {
    const Square victim = position.board[to] ? to : to - Forward(side);
    ChangeMan(position, Opponent(side), Captured(move), victim, -1);
    state.fifty_move_count = 0;
  }
  MoveMan(position, side, piece, from, to);
  position.king_square[side] = LowBit(Kings(position, side));

  if (Promoted(move)) [[unlikely]] {
    ChangeMan(position, side, kPawn, to, -1);
    ChangeMan(position, side, Promoted(move), to, 1);
  }
  if (AllowsEnPassant<side>(position, move)) [[unlikely]] {
    state.enpassant = std::uint8_t(to - Forward(side));
    position.hash_key ^= enpassant_keys[state.enpassant];
  }
  if (AnyCastleRight(state)) UpdateCastling<side>(position, state, move, ply);
}

// Makes a move of the search: reads ply_state[ply] and writes ply_state[ply + 1].
template <Side side>
void ApplyMove(SmpBlock& block, int ply, MoveWord move) {
  block.position_before_move[ply] = block.board_state;
  block.ply_state[ply + 1] = block.ply_state[ply];
  MakeMove<side>(block.board_state, block.ply_state[ply + 1], move, ply);
  assert(IsConsistent(block.board_state, block.ply_state[ply + 1]));
}

inline void ApplyMove(SmpBlock& block, int ply, MoveWord move, Side side) {
  side == kWhite ? ApplyMove<kWhite>(block, ply, move) : ApplyMove<kBlack>(block, ply, move);
}

// Takes back the move made at this ply. A copy is faster than undoing it: it has no branch.
inline void RevertMove(SmpBlock& block, int ply) {
  block.board_state = block.position_before_move[ply];
  assert(IsConsistent(block.board_state, block.ply_state[ply]));
}

// Makes a move for good, at ply 0, and keeps the repetition lists.
void ApplyRootMove(SmpBlock& block, MoveWord move, Side side);
