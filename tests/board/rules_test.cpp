#include <gmock/gmock.h>

#include <set>

#include "board/keys.h"
#include "board/make_move.h"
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
  EXPECT_EQ(seen.size(), 756u);  // all distinct
  EXPECT_EQ(zeros, 2 * 64 + 2 * 16 + 48);
  for (const Side side : {kBlack, kWhite}) {
    for (const Square square : Squares(rank_mask[kRank1] | rank_mask[kRank8])) {
      EXPECT_EQ(piece_keys[side][kPawn][square], 0u);
    }
  }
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
      if (Promoted(move)) coordinate += "nbrq"[Promoted(move) - kKnight];
      long_notation = true;
      const std::string long_form = MoveToText(board, move);
      long_notation = false;
      for (const std::string& text : {SanText(board, move), long_form, coordinate}) {
        ASSERT_EQ(ParseMoveText(board, text, Report::kSilent), move)
            << text << " in " << FenText(board);
      }
    }
  });
}

TEST(Fen, RefusesPositionsThatCannotBePlayed) {
  const char* kBad[] = {
      "4k3/8/8/8/8/8/8/3KK3 w - -",   // a second white king
      "4k3/8/8/8/8/8/8/8 w - -",      // no white king
      "4k3/8/8/8/8/8/8/4R1K1 w - -",  // the side not to move is in check
      "4k3/8/8/8/8/8/8/P3K3 w - -",   // a pawn on the first rank
      "4k3/8/8/8/8/8/8/4K3 x - -",    // no side to move
      "4k3/8/8/9/8/8/8/4K3 w - -",    // a rank too long
  };
  for (const char* fen : kBad) EXPECT_FALSE(ParseFen(fen, Report::kSilent)) << fen;
}

TEST(Fen, TextOfEveryPositionReadsBackAsIt) {
  ForRandomPositions(20, [](const Board& board) {
    const std::string text = FenText(board);
    ASSERT_LE(text.size(), 90u);
    Board without_count = board;  // set-up starts the fifty-move count afresh
    without_count.state.fifty_move_count = 0;
    ASSERT_EQ(ParseFen(text, Report::kSilent), without_count) << text;
  });
}

}  // namespace
