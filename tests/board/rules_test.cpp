/*
 * Checks the hash keys, the reading and writing of moves and positions, and the board's own
 * consistency check. Much of it works by round trip over random positions: a key kept move by move
 * must equal one rebuilt, and a text written must read back as what it came from. Tables of cases
 * pin the exact messages, captured from standard output. The notation setting and root_block are
 * shared by the whole program, so a test that changes the setting puts it back.
 */
#include <gmock/gmock.h>

#include <unistd.h>

#include <set>

#include "board/game.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/verify.h"
#include "common/settings.h"
#include "common/text.h"
#include "support/chess.h"

namespace {

// Books written by earlier versions find their positions by these keys, so the tables may never
// change: the sum pins every entry.
TEST(Keys, AreTheSameConstantsForGood) {
  std::set<HashKey> seen;
  HashKey sum = 0;
  int zeros = 0;
  const auto add = [&](HashKey key) {
    // Multiplying before each addition makes the sum depend on the order of the keys as well as
    // their values, so the loops below must keep their order.
    sum = sum * 31 + key;
    key ? void(seen.insert(key)) : void(++zeros);
  };
  for (const auto& side : piece_keys) {
    for (const auto& piece : side) {
      for (const HashKey key : piece) add(key);
    }
  }
  for (const HashKey key : enpassant_keys) add(key);
  for (const HashKey key : castle_short_keys) add(key);
  for (const HashKey key : castle_long_keys) add(key);
  // A repeated key would shrink the set. Zeros are counted apart, since many entries share that
  // value.
  EXPECT_EQ(seen.size(), 756u);  // all distinct
  // The last two terms are the pawns' first and last ranks, 16 squares for each side, and the 48
  // en passant squares off the third and sixth ranks.
  EXPECT_EQ(zeros, 2 * 64 + 2 * 16 + 48);
  for (const Side side : {kBlack, kWhite}) {
    for (const Square square : Squares(rank_mask[kRank1] | rank_mask[kRank8])) {
      EXPECT_EQ(piece_keys[side][kPawn][square], 0u);
    }
  }
  // The sum cannot tell which entry changed; these single values help to narrow it down.
  EXPECT_EQ(piece_keys[kWhite][kPawn][kA2], 0x6b90680243c4b54cu);
  EXPECT_EQ(piece_keys[kWhite][kKing][kE1], 0xecb6d461dd6c8568u);
  EXPECT_EQ(piece_keys[kBlack][kKing][kE8], 0x9b7a5005d064dd92u);
  EXPECT_EQ(enpassant_keys[kA3], 0xf2c1412f44c13c98u);
  EXPECT_EQ(sum, 0x4149794c77e33aa3u);
}

TEST(Keys, KeptByEveryMoveEqualThoseRebuiltFromTheBoard) {
  ForRandomPositions(60, [](const Board& board) {
    for (const MoveWord move : LegalMoves(board)) {
      const Board after = AfterMove(board, move);
      // The rebuild works in place, so it gets a copy and the keys kept by the move stay available
      // for comparison.
      Position rebuilt = after.position;
      RebuildPositionState(rebuilt, after.state);
      ASSERT_EQ(after.position.hash_key, rebuilt.hash_key) << FenText(board) << " " << move;
      ASSERT_EQ(after.position.pawn_hash_key, rebuilt.pawn_hash_key) << FenText(board);
    }
  });
}

// SAN, the long form and the coordinate form of every legal move name that move and no other.
TEST(MoveText, EveryFormReadsBackAsTheMove) {
  ForRandomPositions(60, [](const Board& board) {
    for (const MoveWord move : LegalMoves(board)) {
      std::string coordinate = SquareText(From(move)) + SquareText(To(move));
      // The index relies on the piece codes running knight, bishop, rook, queen without a gap.
      if (Promoted(move)) coordinate += "nbrq"[Promoted(move) - kKnight];
      display_settings.long_notation = true;
      const std::string long_form = MoveToText(board, move);
      // The setting goes back before the assertions, because a failing one leaves the lambda at
      // once and would leave long notation on for later tests.
      display_settings.long_notation = false;
      for (const std::string& text : {SanText(board, move), long_form, coordinate}) {
        ASSERT_EQ(ParseMoveText(board, text, Report::kSilent), move)
            << text << " in " << FenText(board);
      }
    }
  });
}

// What a text means, or why it means nothing.
TEST(MoveText, ReadsTheGenerousForms) {
  constexpr const char* kPromotion = "k7/4P3/8/8/8/8/8/4K3 w - -";
  constexpr const char* kTwoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - -";
  const struct {
    const char *fen, *text, *move, *message;
  } kCases[] = {
      {kPromotion, "e8", "none", "Illegal move (ambiguous): e8\n"},
      {kPromotion, "e8=N", "e8=N", ""},
      {kPromotion, "e8N", "e8=N", ""},
      {kPromotion, "e8n", "e8=N", ""},
      {kPromotion, "e7e8q", "e8=Q+", ""},
      {kPromotion, "e7e8=q", "e8=Q+", ""},
      {kPromotion, "N", "e8=N", ""},
      {kPromotion, "e7e8", "none", "Illegal move: e7e8\n"},
      {kPromotion, "e8=", "none", "Illegal move: e8=\n"},
      {kTwoKnights, "Nd2", "none", "Illegal move (ambiguous): Nd2\n"},
      {kTwoKnights, "Nbd2", "Nbd2", ""},
      {kTwoKnights, "N1d2", "Nbd2", ""},
      {kTwoKnights, "Nb1d2", "Nbd2", ""},
      {kTwoKnights, "Nfd2!?", "Nfd2", ""},
      {kTwoKnights, "Nh4+", "none", "Illegal move: Nh4+\n"},
      {kTwoKnights, "Ng5", "Ng5", ""},
      {"4k3/8/8/8/8/2n5/1P6/4BK2 w - -", "bxc3", "bxc3", ""},
      {"4k3/8/8/8/8/2n5/1P6/4BK2 w - -", "Bxc3", "Bxc3", ""},
      {"4k3/8/8/8/8/2n5/1P6/4BK2 w - -", "bc3", "bxc3", ""},
      {"4k3/8/8/8/8/8/1P2B3/5K2 w - -", "bb5", "Bb5+", ""},
      {"4k3/8/8/8/8/8/1P2B3/5K2 w - -", "b4", "b4", ""},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", "e4!?", "e4", ""},
      {"6k1/5ppp/8/8/8/8/8/3QK3 w - -", "Qd8#", "Qd8#", ""},
      {"6k1/5ppp/8/8/8/8/8/3QK3 w - -", "Qd7#", "Qd7", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O", "O-O", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "0-0-0+", "O-O-O", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "o-o-o", "O-O-O", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-o", "none", "Illegal move: O-o\n"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", "O-O", ""},
  };
  // Some rules the table fixes: a bare e8 fits four promotions and is ambiguous, while e7e8
  // without a piece is plainly illegal. A lower-case b is a pawn if a pawn can make the move, as
  // in bxc3, and otherwise a bishop, as in bb5. A false + refuses Nh4+, but a false # on Qd7 and a
  // false + on castling are overlooked.
  for (const auto& [fen, text, move, message] : kCases) {
    const Board board = BoardOf(fen);
    testing::internal::CaptureStdout();
    const MoveWord found = ParseMoveText(board, text, Report::kErrors);
    // Fetching the output also ends the capture, which must happen before the next case, as only
    // one capture of a stream can be open at a time.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), message) << text << " in " << fen;
    EXPECT_EQ(found ? SanText(board, found) : "none", move) << text << " in " << fen;
  }
}

// A word of a game record: numbers and results are no moves.
TEST(MoveText, ReadsTheWordsOfAGameRecord) {
  const Board board = BoardOf("r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq -");
  const struct {
    const char *token, *move;
  } kCases[] =
      {
          {"12.", "none"}, {"1-0", "none"},   {"*", "none"},   {"1/2-1/2", "none"},
          {"12.e4", "e4"}, {"12...e3", "e3"}, {"O-O+", "O-O"}, {"0-0-0", "O-O-O"},
          {"0-0+", "O-O"},  // the check mark does not hide a castling
          {"Ke7", "none"},
      };
  // The dots after a move number do not change the side: 12...e3 is read as a move for White, who
  // is to move on this board.
  for (const auto& [token, move] : kCases) {
    const MoveWord found = ParseMoveToken(board, token);
    EXPECT_EQ(found ? SanText(board, found) : "none", move) << token;
  }
}

TEST(MoveText, LongNotationHasNoCheckMarks) {
  const Board board = BoardOf("5k2/8/8/8/8/8/4P3/4K2R w K -");
  display_settings.long_notation = true;
  // Castling puts the rook on f1, facing the king on f8 along an open file. The check goes
  // unmarked here, but the same move reads O-O+ once the setting is off.
  EXPECT_EQ(MoveToText(board, MoveOf(board, "O-O")), "O-O");
  EXPECT_EQ(MoveToText(board, MoveOf(board, "Rh8")), "Rh1h8");
  EXPECT_EQ(MoveToText(board, MoveOf(board, "e4")), "e2e4");
  EXPECT_EQ(MoveToText(board, kNoMove), "null");
  display_settings.long_notation = false;
  EXPECT_EQ(MoveToText(board, MoveOf(board, "O-O")), "O-O+");
}

// Each thing wrong with a text is said once, in the order of the fields; a text that is wrong in
// any way sets up nothing.
TEST(Fen, SaysWhatIsWrongWithAText) {
  const struct {
    const char *fen, *messages, *accepted_as;
  } kCases[] = {
      {"4k3/8/8/8/8/8/8/3KK3 w - -", "illegal position, too many white kings\n", nullptr},
      {"4k3/8/8/8/8/8/8/8 w - -", "illegal position, no white king\n", nullptr},
      {"4k3/8/8/8/8/8/8/4R1K1 w - -", "ERROR side not on move is in check!\n", nullptr},
      {"4k3/8/8/8/8/8/8/P3K3 w - -", "illegal position, white pawns on first/eighth rank(s)\n",
       nullptr},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - -", "illegal position, too many black pawns\n", nullptr},
      {"4k3/8/8/8/8/8/8/4K3 x - -", "side to move is bad\n", nullptr},
      {"4k3/8/8/8/8/8/8/4K3 white - -", "", "4k3/8/8/8/8/8/8/4K3 w - -"},
      {"8/8/8/8/8/8/8/8/K7 w", "illegal position, no white king\nillegal position, no black king\n",
       nullptr},
      {"k*******/8/8/8/8/8/8/K7 w", "", "k7/8/8/8/8/8/8/K7 w - -"},
      {"4k3/8/8/9/8/8/8/4K3 w - -", "illegal position, no white king\n", nullptr},
      {"4k3/ppppppppp/8/8/8/8/8/4K3 w - -",
       "more than 8 squares on one rank\nillegal position, no white king\n", nullptr},
      {"4k3/8/8/8/8/8/8/4K3 w KQx -",
       "castling status is bad.\nERROR-- castling status does not match board position\n", nullptr},
      {"4k3/8/8/8/8/8/8/4K3 w abc -",
       "castling status is bad.\ncastling status is bad.\ncastling status is bad.\n", nullptr},
      {"4k3/8/8/8/8/8/8/4K2R w -K -", "", "4k3/8/8/8/8/8/8/4K2R w K -"},
      {"4k3/8/8/8/8/8/8/4K2R w KQ -", "ERROR-- castling status does not match board position\n",
       nullptr},
      {"4k3/8/8/8/8/8/8/4K3 w - e4", "enpassant status is bad (must be on 3rd/6th rank only.\n",
       nullptr},
      {"4k3/8/8/8/8/8/8/4K3 w - z9", "enpassant status is bad.\n", nullptr},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e3", "", "4k3/8/8/8/4P3/8/8/4K3 b - -"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 12 40", "", "4k3/8/8/8/3pP3/8/8/4K3 b - e3"},
      // A fault in one field does not keep the others from being read and judged.
      {"4k3/ppppppppp/8/8/8/8/8/4K3 x Kx z9",
       "more than 8 squares on one rank\nside to move is bad\ncastling status is bad.\n"
       "enpassant status is bad.\nERROR-- castling status does not match board position\n"
       "illegal position, no white king\n",
       nullptr},
  };
  // A null accepted_as means the text is refused. Accepted texts may come back tidied: white
  // becomes w, absent fields become dashes, and an en passant square is dropped when no pawn can
  // capture there, as with e3 when Black has no pawn on d4. Ranks after a bad one are not set up,
  // so a missing white king is reported too.
  for (const auto& [fen, messages, accepted_as] : kCases) {
    testing::internal::CaptureStdout();
    const std::optional<Board> board = ParseFen(fen, Report::kErrors);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), messages) << fen;
    EXPECT_EQ(board ? FenText(*board) : "refused", accepted_as ? accepted_as : "refused") << fen;
  }
}

TEST(Fen, TextOfEveryPositionReadsBackAsIt) {
  ForRandomPositions(20, [](const Board& board) {
    const std::string text = FenText(board);
    // The longest text fits with room to spare: 64 squares, 7 slashes, 2 characters for the side,
    // 5 for castling and 3 for en passant make 81.
    ASSERT_LE(text.size(), 90u);
    Board without_count = board;  // set-up starts the fifty-move count afresh
    without_count.state.fifty_move_count = 0;
    // A refused text gives an empty optional, which equals no board, so refusal fails here as
    // well.
    ASSERT_EQ(ParseFen(text, Report::kSilent), without_count) << text;
  });
}

// The check returns in silence, or reports every fault it finds and ends the program.
TEST(Consistency, AFaultyPositionEndsTheProgramWithAReport) {
  SetGamePosition(StandardBoard());
  // The sound position must pass first; otherwise this call would end the test program itself.
  VerifyBoardState(root_block, 0, kNoMove, "test");
  // Only the knights' bitboard changes, so all that is kept beside it now disagrees. Square 12 is
  // e2, where the board array still has the pawn (1) but the bitboards now say knight (2). White's
  // pieces, counted without pawns, go from 31 to 34 because a knight counts 3.
  root_block.board_state.bitboards[kWhite][kKnight] |= Bit(kE2);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        VerifyBoardState(root_block, 0, MoveOf(StandardBoard(), "e4"), "test");
      },
      testing::ExitedWithCode(1),
      "ERROR two pieces on same square\n"
      "ERROR  material evaluation is wrong, good=325, bad=0\n"
      "ERROR  white pieces is wrong, good=34, bad=31\n"
      "ERROR!  board\\[12\\]=1, should be 2\n"
      "processor id: cpu-0\n"
      "current move:\n"
      "move=  piece=1, from=12, to=28, captured=0, promote=0\n"
      ".*called from test, ply=0\n");
}

}  // namespace
