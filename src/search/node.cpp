#include "search/node.h"

#include "board/draw.h"
#include "board/last_search.h"
#include "evaluate/search_terms.h"
#include "search/lines.h"
#include "search/move_step.h"
#include "search/poll.h"
#include "search/split.h"
#include "tablebase/probe.h"

namespace {

// A mate outranks the 50-move rule, so in check that draw has to wait for a legal move.
template <Side side>
std::optional<int> DrawByRule(SmpBlock& block, const Node& node) {
  block.repetition_keys[side][RepetitionIndex(block, node.ply, side)] = block.board_state.hash_key;
  const RuleDraw draw = RepetitionInSearch(block, node.ply, side);
  if (draw == RuleDraw::kNone) return std::nullopt;
  if (draw == RuleDraw::kFiftyMoves && block.king_in_check[node.ply]) return std::nullopt;
  return ReportDraw(block, node.ply, side, node.beta);
}

// A table counts its mates from the position itself. Among draws that score 0, more material is
// preferred: the opponent may yet go wrong.
int ScoreAtPly(int score, int ply, int material) {
  if (score > kMateBand) return score + 1 - ply;
  if (score < -kMateBand) return score + ply;
  return score != 0 ? score : (material > 0) - (material < 0);
}

// Only near the root, or where the material has just changed: a probe may have to read a file.
template <Side side>
std::optional<int> TablebaseScore(SmpBlock& block, const Node& node) {
  const Position& position = block.board_state;
  const int ply = node.ply;
  if (position.TotalAllPieces > search_state.search_tablebase_men ||
      ply > search_state.deepening_depth || AnyCastleRight(block.ply_state[ply]) ||
      (ply > 2 && !ChangesMaterial(block.current_move[ply - 1]))) {
    return std::nullopt;
  }
  ++block.counters.tablebase_probe_count;
  const std::optional<int> found = TablebaseLookup(position, block.ply_state[ply], side);
  if (!found) return std::nullopt;
  ++block.counters.tablebase_hit_count;
  const int score = ScoreAtPly(*found, ply, MaterialFor(position, side));
  if (score < node.beta) ReportLineEnd(block, ply, LineEnd::kTablebaseHit);
  TransRefStore(block, ply, kTablebaseDepth, side, Bound::kExact, score, kNoMove);
  return score;
}

// If the side is good enough even after passing, a shallow search of that will do. Without pieces
// a pass may be the best move there is, and proves nothing.
template <Side side>
std::optional<int> NullMoveCutoff(SmpBlock& block, const Node& node) {
  Position& position = block.board_state;
  const int ply = node.ply;
  if (node.alpha != node.beta - 1 || node.depth < 2 || block.king_in_check[ply] ||
      PiecePoints(position, side) == 0) {
    return std::nullopt;
  }
  const HashKey key = position.hash_key;
  PlyState& state = block.ply_state[ply + 1] = block.ply_state[ply];
  state.fifty_move_count = 0;
  ClearEnPassant(position, state);
  block.current_move[ply] = kNoMove;
  block.king_in_check[ply + 1] = false;
  block.move_list_end[ply] = block.move_list_end[ply - 1];
  const int value =
      SearchReply<side>(block, node.alpha, node.beta, node.depth - search_terms.null_reduction - 1,
                        ply, NullMove::kBarred);
  position.hash_key = key;

  if (Stopped(block)) return 0;
  if (value < node.beta) return std::nullopt;
  TransRefStore(block, ply, node.depth, side, Bound::kLower, value, block.table_move[ply]);
  return value;
}

bool HasRootWindow(const Node& node) {
  return node.ply % 2
             ? node.alpha == search_state.root_alpha && node.beta == search_state.root_beta
             : node.alpha == -search_state.root_beta && node.beta == -search_state.root_alpha;
}

// Internal iterative deepening: a deep node on the principal variation is too dear to search
// without a good first move.
template <Side side>
void FindMoveByShallowSearch(SmpBlock& block, const Node& node) {
  constexpr int kLeastDepth = 6, kReduction = 2;
  const int ply = node.ply;
  if (node.depth < kLeastDepth || block.table_move[ply] || !HasRootWindow(node)) return;
  block.current_move[ply] = kNoMove;
  const int value = SearchNode<side>(block, node.alpha, node.beta, node.depth - kReduction, ply,
                                     NullMove::kAllowed);
  if (Stopped(block) || value <= node.alpha) return;
  if (value >= node.beta) {
    block.table_move[ply] = block.current_move[ply];
  } else if (const Variation& line = block.ply_variation[ply - 1]; ply < line.pathl) {
    block.table_move[ply] = line.moves[ply];
  }
}

template <Side side>
void SearchMoves(SmpBlock& block, Node& node, std::uint64_t starting_count) {
  const MoveScreen screen = ScreenFor<side>(block, node);
  BeginSelection(block, node.ply);
  for (SelectedMove next; (next = SelectMoveOrEvasion<side>(block, node.ply)).move;) {
    // A pruned or illegal move is no score, but the node may have grown worth sharing all the same.
    if (const int value = SearchMove<side>(block, node, screen, next); value != kNotSearched) {
      if (Stopped(block)) return;
      RecordValue(node, next.move, value);
      if (node.best >= node.beta) return;
    }
    if (node.moves_searched > 0 && WorthSplitting(block, starting_count) &&
        TrySplit(block, node, side)) {
      return;
    }
  }
}

template <Side side>
int Conclude(SmpBlock& block, const Node& node) {
  const int ply = node.ply;
  if (Stopped(block)) return 0;
  if (node.moves_searched == 0) {
    const int score = block.king_in_check[ply] ? MatedAt(ply) : last_search.draw_value[side];
    return ReportNoMoves(block, ply, score, node.alpha, node.beta);
  }
  if (block.ply_state[ply].fifty_move_count >= kFiftyMovePlies) {
    return ReportDraw(block, ply, side, node.beta);
  }
  if (node.best > node.alpha && node.best < node.beta) ReportBestLine(block, ply);
  return RememberNode<side>(block, node);
}

}  // namespace

template <Side side>
int SearchNode(SmpBlock& block, int alpha, int beta, int depth, int ply, NullMove null_move) {
  const std::uint64_t starting_count = block.node_count;
  PollWhenDue(block.owner_thread, ply);
  if (ply >= kMaxPly) return beta;

  Node node = {alpha, beta, depth, ply};
  if (auto score = DrawByRule<side>(block, node)) return *score;
  const TableAnswer table = TransRefProbe(block, ply, depth, side, alpha, beta);
  if (table.cutoff) return *table.cutoff;
  if (auto score = TablebaseScore<side>(block, node)) return *score;
  if (null_move == NullMove::kAllowed && !table.null_move_is_pointless) {
    if (auto score = NullMoveCutoff<side>(block, node)) return *score;
    FindMoveByShallowSearch<side>(block, node);
  }
  SearchMoves<side>(block, node, starting_count);
  return Conclude<side>(block, node);
}

template int SearchNode<kWhite>(SmpBlock&, int, int, int, int, NullMove);
template int SearchNode<kBlack>(SmpBlock&, int, int, int, int, NullMove);
