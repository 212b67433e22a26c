// The hash keys. Book files store positions by them, so they must never change.
#pragma once

#include "common/position.h"
#include "common/random.h"

inline constexpr auto piece_keys = [] {
  BySide<ByPiece<BySquare<HashKey>>> keys{};
  for (const Side side : {kBlack, kWhite}) {
    for (int piece = kPawn; piece <= kKing; ++piece) {
      const Bitboard squares = piece == kPawn ? ~(rank_mask[kRank1] | rank_mask[kRank8]) : ~0ull;
      for (const Square square : Squares(squares)) {
        keys[side][piece][square] = MixedBits((8 * side + piece) * kSquareCount + square);
      }
    }
  }
  keys[kWhite][kPawn][kA2] = 0x6b90680243c4b54c;
  keys[kWhite][kKing][kE1] = 0xecb6d461dd6c8568;
  keys[kBlack][kKing][kE8] = 0x9b7a5005d064dd92;
  return keys;
}();

inline constexpr auto enpassant_keys = [] {
  BySquare<HashKey> keys{};
  for (const Square square : Squares(rank_mask[kRank3] | rank_mask[kRank6])) {
    keys[square] = MixedBits(16 * kSquareCount + square);
  }
  keys[kA3] = 0xf2c1412f44c13c98;
  return keys;
}();

// A position's key holds these for the rights that are gone.
inline constexpr BySide<HashKey> castle_short_keys = {0x557723689550b69b, 0xa92c541efa336c6c};
inline constexpr BySide<HashKey> castle_long_keys = {0xc7bedab779d5361b, 0x3bb70e80435e60b7};

constexpr HashKey CastleKey(Side side, int rights) {
  return (rights & kCastleShort ? castle_short_keys[side] : 0) ^
         (rights & kCastleLong ? castle_long_keys[side] : 0);
}

// The key with the side to move folded in.
constexpr HashKey KeyWithSide(const Position& position, Side side) {
  return side == kWhite ? position.hash_key : ~position.hash_key;
}
