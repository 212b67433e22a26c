#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "board/last_search.h"
#include "common/output.h"
#include "common/override.h"
#include "evaluate/evaluate.h"
#include "search/node.h"
#include "search/quiescence.h"
#include "search/root.h"
#include "support/searching.h"

namespace {

bool IsCheckmate(const Board& board) {
  return LegalMoves(board).empty() && NoLegalMoveState(board) == GameState::kCheckmate;
}

// By trying every line: whether the side to move mates in at most `moves` moves.
bool MatesWithin(const Board& board, int moves) {
  if (moves == 0) return false;
  for (const MoveWord move : LegalMoves(board)) {
    const Board after = AfterMove(board, move);
    if (IsCheckmate(after)) return true;
    if (moves == 1 || LegalMoves(after).empty()) continue;
    bool every_reply_loses = true;
    for (const MoveWord reply : LegalMoves(after)) {
      every_reply_loses = every_reply_loses && MatesWithin(AfterMove(after, reply), moves - 1);
    }
    if (every_reply_loses) return true;
  }
  return false;
}

// Mates that a search over every line confirms, so that the distances in the table are sure.
TEST(Search, FindsForcedMatesAtTheirDistance) {
  const struct {
    const char* fen;
    int moves;  // to mate, negative when the side to move is mated
  } kCases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1}, {"k7/8/2K5/8/8/8/8/7R w - -", 2},
      {"1k6/8/8/1K6/8/8/3R4/8 w - -", 3},   {"8/8/5r2/8/1k6/8/8/1K6 b - -", 3},
      {"k7/8/1K6/8/8/8/8/7R b - -", -1},
  };
  for (const auto& [fen, moves] : kCases) {
    const Board board = BoardOf(fen);
    if (moves > 0) {
      ASSERT_TRUE(MatesWithin(board, moves) && !MatesWithin(board, moves - 1)) << fen;
    } else {
      for (const MoveWord move : LegalMoves(board)) {
        ASSERT_TRUE(MatesWithin(AfterMove(board, move), -moves)) << fen;
      }
    }

    // The mated side's node is at ply 2 moves + 1, or 2 moves + 2 when it is the root's side.
    const int score = SearchAfresh(board, 8);
    EXPECT_EQ(score, moves > 0 ? kMate - 2 * moves : 2 * -moves + 1 - kMate) << fen;
    const Variation& line = BestLine();
    ASSERT_EQ(LegalPart(board, line).size(), std::size_t(line.pathl - 1)) << fen;
    Board end = board;
    for (const MoveWord move : MovesFromRoot(line)) end = AfterMove(end, move);
    EXPECT_EQ(line.pathl - 1, moves > 0 ? 2 * moves - 1 : 2 * -moves) << fen;
    EXPECT_TRUE(IsCheckmate(end)) << fen;
  }
}

TEST(Search, DrawsByTheFiftyMoveRuleUnlessTheLastMoveMates) {
  const struct {
    const char* fen;
    int score;
  } kCases[] = {
      {"8/8/8/4k3/8/8/8/3QK3 w - -", 1},             // every move reaches the hundredth ply
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", kMate - 2},  // but a mate on it is a mate
  };
  for (const auto& [fen, score] : kCases) {
    Board board = BoardOf(fen);
    board.state.fifty_move_count = 99;
    EXPECT_EQ(SearchAfresh(board, 5), score) << fen;
    EXPECT_TRUE(IsLegalMove(board, FirstMove(BestLine()))) << fen;
  }
}

// A block whose ply 1 holds the position, as at the start of a search.
SmpBlock& BlockAtRoot(const Board& board) {
  StartGameFrom(board);
  ClearHashTables();
  AgeHashTables();
  last_search.draw_value = {0, 0};
  root_block.ply_state[1] = root_block.ply_state[0];
  root_block.king_in_check[1] = InCheck(board.position, board.side);
  return root_block;
}

// The state of a block at a deeper ply, with nothing of the plies in between.
void MoveToPly(SmpBlock& block, int ply, int moves_below) {
  block.ply_state[ply] = block.ply_state[1];
  block.king_in_check[ply] = block.king_in_check[1];
  block.current_move[ply - 1] = kNoMove;
  block.move_list_end[ply - 1] = moves_below;
}

TEST(Search, StopsAtTheLastPly) {
  SmpBlock& block = BlockAtRoot(BoardOf("4k3/8/8/3q4/4P3/8/8/4K3 w - -"));
  const auto capture_search = [&](int ply) {
    MoveToPly(block, ply, 0);
    return CaptureSearch<kWhite, Checks::kNo>(block, -kMate, kMate, ply);
  };
  const int stand_pat = ScorePosition(block, 1, kWhite);
  EXPECT_GT(capture_search(10), stand_pat + 500);  // exd5
  EXPECT_EQ(capture_search(kMaxPly - 1), stand_pat);
  EXPECT_EQ(capture_search(kMaxPly), kMate);
  MoveToPly(block, kMaxPly, 0);
  const std::uint64_t nodes = block.node_count;
  EXPECT_EQ(SearchNode<kWhite>(block, -50, 70, 4, kMaxPly, NullMove::kAllowed), 70);
  EXPECT_EQ(block.node_count, nodes);
}

// Only the first ply beyond the horizon looks for draws by rule; deeper, the captures go on.
TEST(Search, TheCaptureSearchDrawsByTheFiftyMoveRuleOnItsFirstPly) {
  const struct {
    int fifty_move_count;
    Checks checks;
    bool draw;
  } kCases[] = {{100, Checks::kYes, true}, {100, Checks::kNo, false}, {99, Checks::kYes, false}};
  for (const auto& [count, checks, draw] : kCases) {
    SmpBlock& block = BlockAtRoot(BoardOf("4k3/8/8/3q4/4P3/8/8/4K3 w - -"));
    MoveToPly(block, 10, 0);
    block.ply_state[10].fifty_move_count = count;
    const int score = checks == Checks::kYes
                          ? CaptureSearch<kWhite, Checks::kYes>(block, -kMate, kMate, 10)
                          : CaptureSearch<kWhite, Checks::kNo>(block, -kMate, kMate, 10);
    if (draw) {
      EXPECT_EQ(score, last_search.draw_value[kWhite]) << count;
    } else {
      EXPECT_GT(score, 150) << count;  // exd5, and a pawn against nothing
    }
  }
}

// A stopped search is worth nothing, and leaves the line of the ply above as it was.
TEST(Search, AStoppedCaptureSearchScoresNothingAndReportsNoLine) {
  for (const char* fen : {"4k3/8/8/3q4/4P3/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/R3K3 w - -"}) {
    SmpBlock& block = BlockAtRoot(BoardOf(fen));
    MoveToPly(block, 10, 0);
    block.ply_variation[9].pathl = 3;
    const Override stop(search_abort, true);
    EXPECT_EQ((CaptureSearch<kWhite, Checks::kYes>(block, -kMate, kMate, 10)), 0) << fen;
    EXPECT_EQ(block.ply_variation[9].pathl, 3) << fen;
  }
}

TEST(Search, KeepsTheMoveStackForNineQueensASideAtTheLastPlies) {
  // Over two hundred moves for White, and as many again in reply.
  SmpBlock& block =
      BlockAtRoot(BoardOf("kBKb2RN/qn2Q2q/2Q4B/Q4Q1q/q2Q3q/rQ4QN/R3Q2q/qbQ1qqrn w - -"));
  constexpr int kFirstPly = kMaxPly - 4;
  MoveToPly(block, kFirstPly, (kFirstPly - 1) * kMaxMoves);
  search_state.deepening_depth = kFirstPly;
  SearchNode<kWhite>(block, -kMate, kMate, 3, kFirstPly, NullMove::kAllowed);
  for (int ply = kFirstPly; ply < kMaxPly; ++ply) {
    EXPECT_LE(block.move_list_end[ply] - block.move_list_end[ply - 1], kMaxMoves) << ply;
  }
  EXPECT_LE(PseudoLegalMoves(BoardAt(block, kFirstPly, kWhite)).size, std::size_t(kMaxMoves));
}

// In check on the hundredth ply the draw waits to see whether there is a mate; any move at all,
// however good, makes it a draw.
TEST(Search, AFiftyMoveDrawInCheckHoldsAgainstEveryEscape) {
  const struct {
    int fifty_move_count;
    bool draw;
  } kCases[] = {{99, false}, {100, true}, {140, true}};
  for (const auto& [count, draw] : kCases) {
    SmpBlock& block = BlockAtRoot(BoardOf("4k3/8/8/8/8/8/3q4/Q3K3 w - -"));  // Kxd2 wins
    MoveToPly(block, 2, 0);
    block.ply_state[2].fifty_move_count = count;
    search_state.deepening_depth = 3;
    const int score = SearchNode<kWhite>(block, -10, 10, 2, 2, NullMove::kAllowed);
    if (draw) {
      EXPECT_EQ(score, last_search.draw_value[kWhite]) << count;
    } else {
      EXPECT_GE(score, 10) << count;
    }
  }
}

// A node of the principal variation with enough depth searches itself less deeply first, and
// takes the move that this finds as its first. Other nodes trust their move ordering.
TEST(Search, DeepensInternallyOnlyInTheRootWindow) {
  const Board board = BoardOf("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
  const MoveWord move = MoveOf(board, "Bb5");
  const struct {
    const char* name;
    int depth, root_alpha, root_beta, alpha, beta;  // the node is at ply 2
    bool deepened;
  } kCases[] = {
      {"the root window", 6, -500, 500, -500, 500, true},
      {"the root window, less deep", 5, -500, 500, -500, 500, false},
      {"another window", 6, -500, 500, -499, 500, false},
      {"a root window that the score exceeds", 6, 400, 500, -500, -400, true},
  };
  for (const auto& test : kCases) {
    SmpBlock& block = BlockAtRoot(board);
    search_state.root_alpha = test.root_alpha;
    search_state.root_beta = test.root_beta;
    search_state.deepening_depth = test.depth + 1;
    block.current_move[1] = move;
    ApplyMove(block, 1, move, kWhite);
    block.king_in_check[2] = false;
    block.move_list_end[1] = 0;
    SearchNode<kBlack>(block, test.alpha, test.beta, test.depth, 2, NullMove::kAllowed);
    const MoveWord found = block.table_move[2];
    EXPECT_EQ(found != kNoMove, test.deepened) << test.name;
    EXPECT_TRUE(!found || IsLegalMove(AfterMove(board, move), found)) << test.name;
    RevertMove(block, 1);
  }
}

}  // namespace
