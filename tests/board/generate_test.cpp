/*
 * Holds the move generators, the making and taking back of moves, and the exchange values to
 * independent answers. Leaf counts and exact listings pin down the legal move list; that list,
 * filtered, is then the measure for the evasion and check generators and supplies the moves for
 * the make and exchange comparisons. A fault in LegalMoves can therefore fail several tests at
 * once, and the leaf counts are the place to look first.
 */
#include <gmock/gmock.h>

#include "board/exchange.h"
#include "common/text.h"
#include "support/chess.h"

namespace {

using Moves = std::vector<MoveWord>;
using testing::UnorderedElementsAreArray;

TEST(Perft, GivesThePublishedCounts) {
  const struct {
    const char* fen;
    int depth;
    std::uint64_t leaves;
  } kCases[] = {
      {kStartFen, 5, 4'865'609},
      {kKiwipete, 5, 193'690'690},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 6, 11'030'083},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 5, 15'833'292},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 5, 89'941'194},
      {"3k4/3p4/8/K1P4r/8/8/8/8 b - -", 6, 1'134'888},
      {"8/8/4k3/8/2p5/8/B2P2K1/8 w - -", 6, 1'015'133},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3", 6, 1'440'467},
      {"5k2/8/8/8/8/8/8/4K2R w K -", 6, 661'072},
      {"3k4/8/8/8/8/8/8/R3K3 w Q -", 6, 803'711},
      {"2K2r2/4P3/8/8/8/8/8/3k4 w - -", 6, 3'821'001},
      {"8/P1k5/K7/8/8/8/8/8 w - -", 6, 92'683},
  };
  for (const auto& [fen, depth, leaves] : kCases) {
    EXPECT_EQ(CountLeafMoves(BoardOf(fen), depth), leaves) << fen;
  }
}

// The order is compared as text, each move followed by a space. With a1 as 0 and h8 as 63, White's
// knight targets run downward, c3 (18), a3 (16), d2 (11), and Black's upward, a6 (40), c6 (42), d7
// (51). Promotions to a queen come before the king's moves, the lesser ones after them.
TEST(Generators, WriteTheMostAdvancedMenAndSquaresFirst) {
  const struct {
    const char *fen, *order;
  } kCases[] = {
      {"4k3/8/8/8/8/8/P6P/1N2K3 w - -", "Nc3 Na3 Nd2 Kf2 Ke2 Kd2 Kf1 Kd1 h4 a4 h3 a3 "},
      {"1n2k3/p6p/8/8/8/8/8/4K3 b - -", "Na6 Nc6 Nd7 Kd7 Ke7 Kf7 Kd8 Kf8 a5 h5 a6 h6 "},
      {"1n6/P6P/8/8/8/2k5/8/K7 w - -",
       "a8=Q h8=Q+ axb8=Q Ka2 Kb1 h8=R h8=B+ h8=N a8=R a8=B a8=N axb8=R axb8=B axb8=N "},
  };
  for (const auto& [fen, order] : kCases) {
    std::string text;
    for (const MoveWord move : LegalMoves(BoardOf(fen))) text += SanText(BoardOf(fen), move) + " ";
    EXPECT_EQ(text, order);
  }
}

Moves LegalMovesWhere(const Board& board, const std::function<bool(MoveWord)>& keep) {
  Moves moves;
  std::ranges::copy_if(LegalMoves(board), std::back_inserter(moves), keep);
  return moves;
}

// GenEvasions gives no promotion to rook or bishop, so the legal list is stripped of them. The
// matcher ignores order but counts repeats: an evasion given twice fails like one left out.
void ExpectEvasionsAreTheLegalMoves(const Board& board) {
  MoveWord list[kMaxMoves];
  const auto generate = board.side == kWhite ? GenEvasions<kWhite> : GenEvasions<kBlack>;
  const Moves expected = LegalMovesWhere(
      board, [](MoveWord move) { return Promoted(move) != kRook && Promoted(move) != kBishop; });
  EXPECT_THAT(Moves(list, generate(board.position, board.state, list)),
              UnorderedElementsAreArray(expected))
      << FenText(board);
}

// A promotion counts only as a queen, and only for the check that the pawn uncovers.
void ExpectChecksAreTheQuietChecks(const Board& board) {
  MoveWord list[kMaxMoves];
  const auto generate = board.side == kWhite ? GenCheckingMoves<kWhite> : GenCheckingMoves<kBlack>;
  Moves checks(list, generate(board.position, list));
  // The generator may give moves that expose its own king, so they are struck out before the
  // comparison.
  std::erase_if(checks, [&](MoveWord move) { return !IsLegalMove(board, move); });
  const Moves expected = LegalMovesWhere(board, [&](MoveWord move) {
    if (Captured(move) || Moved(move) == kKing) return false;
    if (Moved(move) == kPawn && RankDistance(From(move), To(move)) == 2) return false;
    if (!Promoted(move)) return GivesCheck(board, move);
    // The move is tried again with the pawn staying a pawn. With e7-e8 and the black king on h8,
    // the new queen checks along the rank but a pawn on e8 would not, so the move is not expected.
    return Promoted(move) == kQueen && GivesCheck(board, EncodeMove(From(move), To(move), kPawn));
  });
  EXPECT_THAT(checks, UnorderedElementsAreArray(expected)) << FenText(board);
}

TEST(Generators, EvasionsAndChecksAgreeWithTheFullList) {
  ForRandomPositions(200, [](const Board& board) {
    InCheck(board.position, board.side) ? ExpectEvasionsAreTheLegalMoves(board)
                                        : ExpectChecksAreTheQuietChecks(board);
  });
  // The pawn on d4 gives the check, and capturing it en passant removes the checker.
  ExpectEvasionsAreTheLegalMoves(BoardOf("8/8/8/2k5/3Pp3/8/8/4K3 b - d3"));
  // The bishop on f1 gives the check, and the en passant capture answers it by landing on d3, in
  // its path.
  ExpectEvasionsAreTheLegalMoves(BoardOf("8/8/8/1k6/3Pp3/8/8/4KB2 b - d3"));
}

TEST(Generators, IgnoreRightsThatTheMenDoNotBearOut) {
  const struct {
    const char* fen;
    int moves;
  } kCases[] = {
      {"4k3/8/8/8/8/8/K7/7R w K -", 19},       // the king is not at home
      {"4k3/8/8/8/4P3/8/3P4/K7 w - e3", 6},    // the square is behind the mover's own pawn
      {"4k3/8/4N3/3Pp3/8/8/8/K7 w - e6", 12},  // the square is occupied
  };
  // The counts hold without the claimed right: 14 rook and 5 king moves make 19, 3 king and 3 pawn
  // moves make 6, and 8 knight, 3 king and 1 pawn move make 12.
  for (const auto& [fen, moves] : kCases) EXPECT_EQ(LegalMoves(BoardOf(fen)).size, moves) << fen;
}

TEST(MakeMove, KeepsEveryFieldAndTakesItAllBack) {
  ForRandomPositions(40, [](const Board& board) {
    root_block.board_state = board.position;
    root_block.ply_state[3] = board.state;
    // The block is filled once for the whole list, so anything a revert left behind would spoil
    // the moves after it. ApplyMove at ply 3 puts the new state at ply 4.
    for (const MoveWord move : LegalMoves(board)) {
      ApplyMove(root_block, 3, move, board.side);
      ASSERT_TRUE(IsConsistent(root_block.board_state, root_block.ply_state[4])) << FenText(board);
      ASSERT_EQ(root_block.ply_state[4].castle_rights[board.side] == -3, IsCastling(move));
      RevertMove(root_block, 3);
      ASSERT_EQ(BoardAt(root_block, 3, board.side), board);
    }
  });
}

TEST(Exchange, ValuesAMove) {
  const struct {
    const char *name, *fen, *move;
    int value;
  } kCases[] = {
      {"pawn takes a loose knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - -", "exd5", 300},
      {"queen takes a guarded pawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - -", "Qxd5", -800},
      {"the rook behind joins in", "3r2k1/8/8/3r4/8/8/3R4/3RK3 w - -", "Rxd5", 500},
      {"a quiet move hangs the man", "4k3/8/2p5/8/8/2N5/8/4K3 w - -", "Nd5", -300},
      {"the king may not retake", "4k3/4p3/8/8/7Q/8/8/K3R3 w - -", "Qxe7", 100},
  };
  // Values are from the mover's side: Qxd5 wins 100 and loses 900, hence -800, while Nd5 wins
  // nothing and loses 300.
  for (const auto& [name, fen, move, value] : kCases) {
    const Board board = BoardOf(fen);
    EXPECT_EQ(ExchangeValueOfMove(board.position, MoveOf(board, move), board.side), value) << name;
  }
}

TEST(Exchange, ValuesTheManJustMoved) {
  const Board board = BoardOf("4k3/8/2p5/8/4P3/2N5/8/4K3 w - -");
  for (const auto& [text, value] : {std::pair{"Nd5", 200}, {"Nb5", 300}, {"Na4", 0}}) {
    const MoveWord move = MoveOf(board, text);
    // Here the value is what the opponent gains. On d5 Black takes a knight for 300 and loses a
    // pawn for 100, leaving 200; on b5 nothing retakes.
    EXPECT_EQ(ExchangeValueOfSquare(AfterMove(board, move).position, move, kWhite), value) << text;
  }
}

// The early answers must agree with the whole exchange worked out, at any bar, in positions rich in
// captures.
TEST(Exchange, ComparesAsTheWholeExchangeDoes) {
  ForRandomPositions(60, [](const Board& board) {
    for (const MoveWord move : LegalMoves(board)) {
      const int value = ExchangeValueOfMove(board.position, move, board.side);
      // Bars that equal a possible value test the boundary: a move worth exactly 100 must pass at
      // 100 and fail at 200.
      for (const int bar : {-9900, -600, -200, -100, 0, 1, 100, 200, 500, 1000}) {
        ASSERT_EQ(ExchangeOfMoveIsAtLeast(board.position, move, board.side, bar), value >= bar)
            << FenText(board) << " " << SanText(board, move) << " at " << bar;
      }
      const Position after = AfterMove(board, move).position;
      ASSERT_EQ(CanWinMovedMan(after, move, board.side),
                ExchangeValueOfSquare(after, move, board.side) > 0)
          << FenText(board) << " " << SanText(board, move);
    }
  });
}

}  // namespace
