// The words of the game: sides, pieces and squares.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

enum Side : int { kBlack, kWhite };

constexpr Side Opponent(Side side) { return Side(side ^ 1); }
constexpr int Sign(Side side) { return side == kWhite ? 1 : -1; }
constexpr const char* SideName(Side side) { return side == kWhite ? "white" : "black"; }
constexpr const char* SideTitle(Side side) { return side == kWhite ? "White" : "Black"; }

template <typename T>
using BySide = std::array<T, 2>;

enum Piece : int { kNoPiece, kPawn, kKnight, kBishop, kRook, kQueen, kKing };

template <typename T>
using ByPiece = std::array<T, 7>;

// What stands on a square: +piece for White, -piece for Black, 0 for nothing.
using PieceCode = std::int8_t;

constexpr PieceCode CodeOf(Side side, Piece piece) { return PieceCode(Sign(side) * piece); }
constexpr Piece PieceOf(PieceCode code) { return Piece(code < 0 ? -code : code); }
constexpr Side SideOf(PieceCode code) { return code > 0 ? kWhite : kBlack; }

using Square = int;

// clang-format off
enum SquareName : Square {
  kA1, kB1, kC1, kD1, kE1, kF1, kG1, kH1,
  kA2, kB2, kC2, kD2, kE2, kF2, kG2, kH2,
  kA3, kB3, kC3, kD3, kE3, kF3, kG3, kH3,
  kA4, kB4, kC4, kD4, kE4, kF4, kG4, kH4,
  kA5, kB5, kC5, kD5, kE5, kF5, kG5, kH5,
  kA6, kB6, kC6, kD6, kE6, kF6, kG6, kH6,
  kA7, kB7, kC7, kD7, kE7, kF7, kG7, kH7,
  kA8, kB8, kC8, kD8, kE8, kF8, kG8, kH8,
};
// clang-format on

constexpr int kSquareCount = 64;
constexpr int kFileA = 0, kFileB = 1, kFileC = 2, kFileD = 3;
constexpr int kFileE = 4, kFileF = 5, kFileG = 6, kFileH = 7;
constexpr int kRank1 = 0, kRank2 = 1, kRank3 = 2, kRank4 = 3;
constexpr int kRank5 = 4, kRank6 = 5, kRank7 = 6, kRank8 = 7;

template <typename T>
using BySquare = std::array<T, kSquareCount>;

constexpr Square SquareAt(int file, int rank) { return 8 * rank + file; }
constexpr int FileOf(Square square) { return square & 7; }
constexpr int RankOf(Square square) { return square >> 3; }
constexpr Square MirrorRank(Square square) { return square ^ 56; }
constexpr Square MirrorFile(Square square) { return square ^ 7; }
constexpr bool IsDark(Square square) { return ((FileOf(square) ^ RankOf(square)) & 1) == 0; }

// The board as `side` sees it: its own first rank is rank 1.
constexpr Square Relative(Side side, Square square) {
  return side == kWhite ? square : MirrorRank(square);
}
constexpr int RelativeRank(Side side, Square square) { return RankOf(Relative(side, square)); }
constexpr int Forward(Side side) { return 8 * Sign(side); }

constexpr int Difference(int a, int b) { return a < b ? b - a : a - b; }
constexpr int FileDistance(Square a, Square b) { return Difference(FileOf(a), FileOf(b)); }
constexpr int RankDistance(Square a, Square b) { return Difference(RankOf(a), RankOf(b)); }

// A constant table whose entry i is rule(i).
template <std::size_t size, typename Rule>
constexpr auto Tabulate(Rule rule) {
  std::array<decltype(rule(0)), size> table{};
  for (std::size_t i = 0; i < size; ++i) table[i] = rule(int(i));
  return table;
}

// The number of king moves from one square to another, looked up: the evaluation asks for it in
// every piece's tropism, where working it out costs several times the load.
inline constexpr auto kKingMoves = Tabulate<64>([](Square from) {
  return Tabulate<64>([from](Square to) {
    return std::uint8_t(std::max(FileDistance(from, to), RankDistance(from, to)));
  });
});

constexpr int Distance(Square a, Square b) { return kKingMoves[a][b]; }
