// A position is held twice, as bitboards and as 64 piece codes, with its keys and its counts.
#pragma once

#include <cstdint>

#include "common/bitboard.h"
#include "common/types.h"

using HashKey = std::uint64_t;

struct alignas(32) Position {
  BySide<ByPiece<Bitboard>> bitboards{};  // entry kNoPiece holds all the men of the side
  HashKey hash_key = 0;                   // the side to move is not part of it
  HashKey pawn_hash_key = 0;
  int material_balance = 0;  // positive favours White
  BySide<Square> king_square{};
  BySquare<PieceCode> board{};
  BySide<ByPiece<std::int8_t>> piece_counts{};  // entry kNoPiece holds the piece points
  BySide<std::int8_t> heavy_piece_count{};      // rooks, and queens twice
  BySide<std::int8_t> light_piece_count{};      // knights and bishops
  std::int8_t TotalAllPieces = 0;               // kings and pawns included
  // Fills the last byte, so that a copy, which the search makes for every move, is whole words.
  std::int8_t unused = 0;

  bool operator==(const Position&) const = default;
};

constexpr int kCastleShort = 1;
constexpr int kCastleLong = 2;
constexpr int kCastleBoth = kCastleShort | kCastleLong;

// What the men alone do not tell about a position.
struct alignas(8) PlyState {
  std::uint8_t enpassant = 0;           // the square passed over, if a pawn could take there
  BySide<std::int8_t> castle_rights{};  // -p once the side has castled at ply p of a search
  int fifty_move_count = 0;

  bool operator==(const PlyState&) const = default;
};

constexpr int kFiftyMovePlies = 100;

// A position complete in itself, to be copied and passed around outside the search.
struct Board {
  Position position;
  PlyState state;
  Side side = kWhite;  // to move

  bool operator==(const Board&) const = default;
};

// By piece and side. A personality may change them. Loose beside the evaluation's weights because
// making and unmaking every move reads them, and that floor is beneath the evaluation.
inline ByPiece<BySide<int>> material_values = {
    {{0, 0}, {-100, 100}, {-325, 325}, {-325, 325}, {-500, 500}, {-1050, 1050}, {-40000, 40000}}};

// A side's piece points are these weights summed over its knights, bishops, rooks and queens.
inline constexpr ByPiece<int> piece_weights = {0, 1, 3, 3, 5, 9, 99};

constexpr Bitboard Men(const Position& p, Side side) { return p.bitboards[side][kNoPiece]; }
constexpr Bitboard Pawns(const Position& p, Side side) { return p.bitboards[side][kPawn]; }
constexpr Bitboard Knights(const Position& p, Side side) { return p.bitboards[side][kKnight]; }
constexpr Bitboard Bishops(const Position& p, Side side) { return p.bitboards[side][kBishop]; }
constexpr Bitboard Rooks(const Position& p, Side side) { return p.bitboards[side][kRook]; }
constexpr Bitboard Queens(const Position& p, Side side) { return p.bitboards[side][kQueen]; }
constexpr Bitboard Kings(const Position& p, Side side) { return p.bitboards[side][kKing]; }

constexpr Bitboard DiagonalSliders(const Position& p, Side side) {
  return Bishops(p, side) | Queens(p, side);
}
constexpr Bitboard StraightSliders(const Position& p, Side side) {
  return Rooks(p, side) | Queens(p, side);
}
constexpr Bitboard OfBothSides(const Position& p, Piece piece) {
  return p.bitboards[kBlack][piece] | p.bitboards[kWhite][piece];
}
constexpr Bitboard Occupied(const Position& p) { return OfBothSides(p, kNoPiece); }

constexpr int Count(const Position& p, Side side, Piece piece) {
  return p.piece_counts[side][piece];
}
constexpr int PiecePoints(const Position& p, Side side) { return p.piece_counts[side][kNoPiece]; }
constexpr int TotalPiecePoints(const Position& p) {
  return PiecePoints(p, kWhite) + PiecePoints(p, kBlack);
}
constexpr int MaterialFor(const Position& p, Side side) { return Sign(side) * p.material_balance; }

constexpr bool HasRight(const PlyState& state, Side side, int right) {
  return state.castle_rights[side] > 0 && (state.castle_rights[side] & right);
}
constexpr bool AnyCastleRight(const PlyState& state) {
  return state.castle_rights[kBlack] > 0 || state.castle_rights[kWhite] > 0;
}
