/*
 * Checks the two halves of choosing a move: whether a move remembered from another position fits
 * this one, and in which order the moves of a node are handed out. The first test asks
 * MoveFitsPosition directly, one board and one encoded move at a time. The second sets up ply 1 of
 * root_block by hand, calls BeginSelection and then draws from SelectMove until it returns no
 * move.
 */
#include "search/move_selection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/game.h"
#include "support/chess.h"

namespace {

// A move from the hash table or a killer slot was legal somewhere, not necessarily here.
TEST(MoveSelection, TriesAMoveFromElsewhereOnlyWhereItCanBePlayed) {
  // The rooks on a1 and a8 face each other on an open file, so one pair of squares serves two
  // cases: with the captured rook in the move it fits, without it the target is occupied and it
  // does not.
  constexpr const char* kCastles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
  // EncodeMove takes the squares, the man that moves and the man it captures, if any. The two en
  // passant cases use the same move, and only the en passant square in the FEN, d6 or none,
  // decides between them.
  const struct {
    const char* name;
    const char* fen;
    MoveWord move;
    bool fits;
  } kCases[] = {
      {"a rook along an open rank", kCastles, EncodeMove(kA1, kD1, kRook), true},
      {"a rook taking a rook", kCastles, EncodeMove(kA1, kA8, kRook, kRook), true},
      {"a rook to an occupied square as if it were empty", kCastles, EncodeMove(kA1, kA8, kRook),
       false},
      {"a rook that is not there", kCastles, EncodeMove(kB1, kB8, kRook), false},
      {"castling short", kCastles, EncodeMove(kE1, kG1, kKing), true},
      {"castling long", kCastles, EncodeMove(kE1, kC1, kKing), true},
      {"castling through an attacked square", "r3kr2/8/8/8/8/8/8/R3K2R w KQq -",
       EncodeMove(kE1, kG1, kKing), false},
      {"castling out of check", "r3k2r/8/8/8/4q3/8/8/R3K2R w KQkq -", EncodeMove(kE1, kG1, kKing),
       false},
      {"castling without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", EncodeMove(kE1, kG1, kKing),
       false},
      {"castling long past a knight", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq -",
       EncodeMove(kE1, kC1, kKing), false},
      {"a king two squares along the rank, but not castling", "4k3/8/8/8/8/8/8/3K3R w - -",
       EncodeMove(kD1, kF1, kKing), false},
      {"a rook through a pawn", "4k3/8/8/8/8/8/4P3/4RK2 w - -", EncodeMove(kE1, kE5, kRook), false},
      {"a pawn onto a pawn", "4k3/8/8/8/4p3/4P3/8/4K3 w - -", EncodeMove(kE3, kE4, kPawn), false},
      {"a pawn's double step over a knight", "4k3/8/8/8/8/4n3/4P3/4K3 w - -",
       EncodeMove(kE2, kE4, kPawn), false},
      {"a pawn's double step", "4k3/8/8/8/8/8/4P3/4K3 w - -", EncodeMove(kE2, kE4, kPawn), true},
      {"a pawn going back", "4k3/8/8/8/8/4P3/8/4K3 w - -", EncodeMove(kE3, kE2, kPawn), false},
      {"a black pawn going back", "4k3/8/4p3/8/8/8/8/4K3 b - -", EncodeMove(kE6, kE7, kPawn),
       false},
      {"taking en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", EncodeMove(kE5, kD6, kPawn, kPawn),
       true},
      {"taking en passant too late", "4k3/8/8/3pP3/8/8/8/4K3 w - -",
       EncodeMove(kE5, kD6, kPawn, kPawn), false},
      {"a move of no man from an empty square", "4k3/8/8/8/8/8/8/4K3 w - -",
       EncodeMove(kE4, kE5, kNoPiece), false},
      {"the capture of a king", "4k3/8/8/8/8/8/8/1N2K3 w - -", EncodeMove(kB1, kE8, kKnight, kKing),
       false},
  };
  for (const auto& test : kCases) {
    const Board board = BoardOf(test.fen);
    // The side is a template argument, so a side known only at run time needs a branch for each
    // colour.
    const bool fits = board.side == kWhite
                          ? MoveFitsPosition<kWhite>(board.position, board.state, test.move)
                          : MoveFitsPosition<kBlack>(board.position, board.state, test.move);
    EXPECT_EQ(fits, test.fits) << test.name;
  }
}

// Every move that SelectMove hands out at the root of `board`, in order.
std::vector<MoveWord> SelectedMoves(const Board& board, MoveWord table_move,
                                    std::array<MoveWord, 2> killers) {
  StartGameFrom(board);
  SmpBlock& block = root_block;
  // No search has led to ply 1, so what a parent node would have left there is filled in by hand.
  // The board must have White to move and not in check, as both are fixed here.
  block.ply_state[1] = block.ply_state[0];
  block.king_in_check[1] = false;
  block.move_list_end[0] = 0;
  block.table_move[1] = table_move;
  block.killer_moves[1] = killers;
  // The table move and the killers have to be in place before the selection begins.
  BeginSelection(block, 1);
  std::vector<MoveWord> moves;
  // The zero move that marks the end also ends the loop and is not kept.
  for (MoveWord move; (move = SelectMove<kWhite>(block, 1).move);) moves.push_back(move);
  return moves;
}

// The table move, the captures that do not lose, the killers, the captures that lose, the rest;
// each move once, and every move.
TEST(MoveSelection, HandsOutEachMoveOnceInTheOrderOfItsPromise) {
  // Rxa5 loses the rook for a knight; exd5 wins a pawn.
  const Board board = BoardOf("4k3/8/1p6/n2p4/4P3/8/8/R3K3 w - -");
  const auto move = [&](const char* text) { return MoveOf(board, text); };
  // There is no knight on b1, so this killer must never be handed out.
  const MoveWord no_knight = EncodeMove(kB1, kC3, kKnight);
  const struct {
    const char* name;
    MoveWord table_move;
    std::array<MoveWord, 2> killers;
    // Only the start of the order is fixed; the moves after it may come in any order.
    std::vector<MoveWord> first;
  } kCases[] = {
      {"table move and two killers",
       move("Kd2"),
       {move("Ra3"), move("e5")},
       {move("Kd2"), move("exd5"), move("Ra3"), move("e5"), move("Rxa5")}},
      {"a killer that is the table move",
       move("Kd2"),
       {move("Kd2"), move("e5")},
       {move("Kd2"), move("exd5"), move("e5"), move("Rxa5")}},
      {"a killer that does not fit, and a capture from the table",
       move("Rxa5"),
       {no_knight, move("Ra3")},
       {move("Rxa5"), move("exd5"), move("Ra3")}},
      {"nothing from elsewhere", kNoMove, {}, {move("exd5"), move("Rxa5")}},
  };
  // Pseudo-legal moves are the measure, since SelectMove does not leave out those that expose the
  // king.
  const MoveList pseudo_legal = PseudoLegalMoves(board);
  std::vector<MoveWord> all(pseudo_legal.begin(), pseudo_legal.end());
  std::ranges::sort(all);
  for (const auto& test : kCases) {
    std::vector<MoveWord> moves = SelectedMoves(board, test.table_move, test.killers);
    // Stops the test here if too few moves came, as the range below would otherwise run past the
    // end.
    ASSERT_GE(moves.size(), test.first.size()) << test.name;
    EXPECT_EQ(std::vector(moves.begin(), moves.begin() + std::ssize(test.first)), test.first)
        << test.name;
    std::ranges::sort(moves);
    // Sorted lists are equal only if no move is missing, repeated or foreign, so this also catches
    // a table move or killer handed out twice.
    EXPECT_EQ(moves, all) << test.name;
  }
}

}  // namespace
