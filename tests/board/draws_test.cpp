/*
 * Checks the draw rules and the game history through the engine's global state. The tests share
 * those globals, so each one sets those it relies on before it acts.
 */
#include <gmock/gmock.h>

#include "board/draw.h"
#include "board/game.h"
#include "board/last_search.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/settings.h"
#include "support/chess.h"
#include "support/files.h"

namespace {

// The knights go out and back, over and over: nothing is ever captured.
TEST(Draws, RepetitionsAndTheFiftyMoveRuleHoldOverAGameOfAnyLength) {
  SetGamePosition(StandardBoard());
  Side side = kWhite;
  const auto play = [&](int plies) {
    constexpr const char* kDance[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    for (int ply = 0; ply < plies; ++ply) {
      const Board board = BoardAt(root_block, 0, side);
      // Knight moves never reset the fifty-move count, so it also serves as the place in the
      // dance: after six plies, 6 % 4 = 2 plays "Ng1". It runs on from one call of play to the
      // next.
      ApplyRootMove(root_block, MoveOf(board, kDance[board.state.fifty_move_count % 4]), side);
      side = Opponent(side);
    }
  };
  play(4);
  // After four plies the starting position stands for the second time, and after eight for the
  // third.
  EXPECT_EQ(ThreefoldRepetition(root_block, side), RuleDraw::kNone);
  play(4);
  EXPECT_EQ(ThreefoldRepetition(root_block, side), RuleDraw::kRepetition);
  play(91);
  EXPECT_EQ(root_block.ply_state[0].fifty_move_count, 99);
  EXPECT_EQ(ThreefoldRepetition(root_block, side), RuleDraw::kNone);
  play(1);
  // The starting position is back at ply 100 as it was at ply 8, but now the fifty-move rule is
  // reported ahead of the repetition.
  EXPECT_EQ(ThreefoldRepetition(root_block, side), RuleDraw::kFiftyMoves);
  play(200);  // in force mode nobody claims
  EXPECT_EQ(root_block.ply_state[0].fifty_move_count, 300);
  EXPECT_EQ(ThreefoldRepetition(root_block, side), RuleDraw::kFiftyMoves);
  // Even 300 plies without a capture or pawn move must keep the count within its bound, with the
  // latest repetition still recognised.
  EXPECT_LE(root_block.repetition_count[side], kMaxGameRepetitions);
  EXPECT_TRUE(RepetitionSeen(root_block, BoardAt(root_block, 0, side)));
}

// The verdict depends on the score as well as the men: a lone bishop is a certain draw at 0 and
// none at 32000. Two bishops each are a likely draw at 0, but not at 50.
TEST(Draws, ByLackOfMaterial) {
  const struct {
    const char* fen;
    int score;
    MaterialDraw draw;
  } kCases[] = {
      {"4k3/8/8/8/8/8/8/2B1K3 w - -", 0, MaterialDraw::kCertain},
      {"4k3/8/8/8/8/8/8/2B1K3 w - -", 32000, MaterialDraw::kNo},
      {"2b1k3/8/8/8/8/8/8/1N2K3 w - -", 0, MaterialDraw::kLikely},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", 200, MaterialDraw::kLikely},
      {"2b1k3/8/8/8/8/8/8/1N2KN2 w - -", 200, MaterialDraw::kLikely},
      {"4k3/8/8/8/8/8/8/2B1KB2 w - -", 0, MaterialDraw::kNo},
      {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - -", 0, MaterialDraw::kLikely},
      {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - -", 50, MaterialDraw::kNo},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", 0, MaterialDraw::kNo},
      {"4k3/8/8/8/8/8/P7/4K3 w - -", 0, MaterialDraw::kNo},
  };
  game_state.wtm = kWhite;
  last_search.draw_value = {0, 0};
  for (const auto& [fen, score, draw] : kCases) {
    // The score is printed too, because some positions appear twice with different scores.
    EXPECT_EQ(MaterialDrawTest(BoardOf(fen).position, score), draw) << fen << " " << score;
  }
}

// One record of ten bytes a ply; a pass made twice in a row is taken back.
TEST(GameHistory, HoldsMovesAndPassesAtTheirPlies) {
  const TempDir folder;
  // The path must be set before OpenGameFiles, so that the history is written in the temporary
  // folder.
  file_paths.logpath = folder.Path();
  OpenGameFiles();
  SetGamePosition(StandardBoard());
  game_state.full_move_number = 1;
  PlayGameMove(MoveOf(GameBoard(), "e4"));
  PlayGameMove(MoveOf(GameBoard(), "e5"));
  PlayGameMove(MoveOf(GameBoard(), "Nf3"));
  EXPECT_EQ(ReadFile(game_files.game_file_name), "       e4\n       e5\n      Nf3\n");

  RecordPassInHistory();
  EXPECT_EQ(game_state.wtm, kWhite);
  EXPECT_EQ(game_state.full_move_number, 3);
  // Records count from 0 with two to a move, so Black's pass on move 2 is (2 - 1) * 2 + 1 = 3.
  EXPECT_EQ(ReadHistoryRecord(3), "pass");
  RecordPassInHistory();
  EXPECT_EQ(game_state.wtm, kBlack);
  EXPECT_EQ(game_state.full_move_number, 2);
  // Four records of ten bytes remain: the second pass steps the game back to Black's move 2, but
  // neither adds a record nor shortens the file.
  EXPECT_EQ(ReadFile(game_files.game_file_name).size(), 40u);
}

}  // namespace
