// Searching one move of a node: prune, extend or reduce, search, search again. Ordinary nodes, the
// root and split nodes all take this step.
#pragma once

#include <algorithm>
#include <climits>

#include "evaluate/pawn_table.h"
#include "evaluate/search_terms.h"
#include "search/hash_tables.h"
#include "search/move_selection.h"
#include "search/node.h"
#include "search/quiescence.h"
#include "search/state.h"

struct Node {
  int alpha, beta, depth, ply;
  int best = alpha;
  MoveWord best_move = kNoMove;  // the first move searched, until one beats alpha
  int moves_searched = 0;
};

// What a node works out once, so that most of its moves can be judged without being made.
struct MoveScreen {
  Bitboard may_expose_king;      // men whose moves need the legality test
  Bitboard may_check_from_afar;  // men that can give check without attacking the king themselves
  ByPiece<Bitboard> check_squares;
  int optimistic_score;  // material and futility margin, or kNoBound where nothing is pruned
};

template <Side side>
MoveScreen ScreenFor(const SmpBlock& block, const Node& node) {
  constexpr Side enemy = Opponent(side);
  const Position& position = block.board_state;
  const PlyState& state = block.ply_state[node.ply];
  const Square king = position.king_square[enemy];
  const Bitboard diagonal = BishopAttacks(king, Occupied(position));
  const Bitboard straight = RookAttacks(king, Occupied(position));
  const Bitboard en_passant = state.enpassant ? pawn_attacks[enemy][state.enpassant] : 0;
  const Bitboard castling = state.castle_rights[side] > 0 ? Kings(position, side) : 0;
  const Bitboard promoting = Pawns(position, side) & RelativeRankMask(side, kRank7);
  return {block.king_in_check[node.ply]
              ? 0
              : KingShields(position, side) | Kings(position, side) | en_passant,
          KingShields(position, enemy) | castling | promoting | en_passant,
          {0, pawn_attacks[enemy][king], knight_attacks[king], diagonal, straight,
           diagonal | straight, 0},
          node.depth < search_terms.prune_depth
              ? MaterialFor(position, side) + search_terms.prune_margin[node.depth]
              : kNoBound};
}

namespace move_step {

// By the rank that a passed pawn reaches: below this depth the push is never futile.
inline constexpr std::array passed_pawn_prune_depth = {0, 6, 6, 4, 2, 1, 0, 0};

constexpr int kEarlyMoves = 3;

inline bool MayCheck(const MoveScreen& screen, MoveWord move) {
  return Contains(screen.check_squares[Moved(move)], To(move)) |
         Contains(screen.may_check_from_afar, From(move));
}

template <Side side>
bool IsPassedPush(const Position& position, MoveWord move) {
  return (Moved(move) == kPawn) &
         !(passed_pawn_mask[side][To(move)] & Pawns(position, Opponent(side)));
}

template <Side side>
int MaterialGain(MoveWord move) {
  if (!ChangesMaterial(move)) return 0;
  const int promotion =
      Promoted(move) ? material_values[Promoted(move)][side] - material_values[kPawn][side] : 0;
  return Sign(side) * (promotion - material_values[Captured(move)][Opponent(side)]);
}

template <Side side>
bool IsFutile(const Position& position, const Node& node, const MoveScreen& screen, MoveWord move) {
  return screen.optimistic_score + MaterialGain<side>(move) <= node.best &&
         !(IsPassedPush<side>(position, move) &&
           node.depth < passed_pawn_prune_depth[RelativeRank(side, To(move))]);
}

// After the move. A check is extended unless it loses the man that gives it. With an extension of
// more than a ply every check would leave a line as deep as before or deeper, and only the ply
// limit, with its made-up score, would end a line of checks: past its first ply, an extension is
// given only as far as the line stays within twice the depth of the iteration.
template <Side side>
int CheckExtension(SmpBlock& block, const Node& node, MoveWord move) {
  if (!block.king_in_check[node.ply + 1]) return 0;
  if (CanWinMovedMan(block.board_state, move, side)) return 0;
  ++block.counters.extension_count;
  const int plies = search_terms.check_extension_plies;
  if (plies <= 1) return plies;
  const int room = 2 * search_state.deepening_depth - node.ply - node.depth;
  return std::clamp(room, 1, plies);
}

template <Side side>
int LateMoveReduction(SmpBlock& block, const Node& node, MoveWord move) {
  if (IsPassedPush<side>(block.board_state, move) && RelativeRank(side, To(move)) > kRank4)
    return 0;
  const int wanted = node.moves_searched < kEarlyMoves ? search_terms.early_reduction
                                                       : search_terms.late_reduction;
  const int reduction =
      std::max(std::min(wanted, node.depth - 1 - search_terms.reduction_min_distance), 0);
  block.counters.reduction_count += reduction > 0;
  return reduction;
}

// The key after a plain move or capture, with the side to move folded in, worked out before the
// move is made so that its table entry can be on its way meanwhile. Castling, promotion, en passant
// and lost castling rights are left out: there the guess is wrong, which costs only the fetch.
template <Side side>
HashKey LikelyKeyAfter(const SmpBlock& block, int ply, MoveWord move) {
  constexpr Side enemy = Opponent(side);
  const Position& position = block.board_state;
  const auto& keys = piece_keys[side][Moved(move)];
  HashKey key = position.hash_key ^ enpassant_keys[block.ply_state[ply].enpassant] ^
                keys[From(move)] ^ keys[To(move)];
  if (Captured(move)) key ^= piece_keys[enemy][Captured(move)][To(move)];
  return enemy == kWhite ? key : ~key;
}

}  // namespace move_step

// The score for `side` of the move just made at this ply, with `depth` plies left after it. Only a
// choice of two calls, so it is no call of its own.
template <Side side>
[[gnu::always_inline]] inline int SearchReply(SmpBlock& block, int alpha, int beta, int depth,
                                              int ply, NullMove null_move = NullMove::kAllowed) {
  constexpr Side enemy = Opponent(side);
  return depth < 1 ? -CaptureSearch<enemy, Checks::kYes>(block, -beta, -alpha, ply + 1)
                   : -SearchNode<enemy>(block, -beta, -alpha, depth, ply + 1, null_move);
}

// Every move but the first is expected to fail, and must show otherwise in a null window, reduced
// and then at its full depth, before it is given the whole window.
template <Side side>
int SearchMadeMove(SmpBlock& block, const Node& node, int depth, int reduction) {
  const int best = node.best, ply = node.ply;
  if (node.moves_searched > 0) {
    int value = SearchReply<side>(block, best, best + 1, depth - reduction, ply);
    if (value > best && reduction > 0 && depth > reduction && !Stopped(block)) {
      value = SearchReply<side>(block, best, best + 1, depth, ply);
    }
    if (value <= best || value >= node.beta || Stopped(block)) return value;
  }
  return SearchReply<side>(block, best, node.beta, depth, ply);
}

// What SearchMove answers for a move that is illegal or not worth a search. A plain number rather
// than an empty optional: every move asks for an answer, and an optional<int> goes through memory,
// where reading it whole waits for its two parts to be written.
constexpr int kNotSearched = INT_MIN;

// The move's score, or kNotSearched; it counts as a node anyway. Inlined into the loops over a
// node's moves: there the node, its screen and the block stay in registers from move to move,
// where a call saved and reloaded them for every move, at a twentieth of all that a search does.
template <Side side>
[[gnu::always_inline]] inline int SearchMove(SmpBlock& block, const Node& node,
                                             const MoveScreen& screen, SelectedMove selected) {
  using namespace move_step;
  const Position& position = block.board_state;
  const MoveWord move = selected.move;
  const int ply = node.ply;
  ++block.node_count;
  if (Contains(screen.may_expose_king, From(move)) && !LeavesKingSafe(position, move, side)) {
    return kNotSearched;
  }
  const bool late = selected.is_late && node.moves_searched > 0;
  const bool futile = late && IsFutile<side>(position, node, screen, move);
  const bool may_check = MayCheck(screen, move);
  if (futile && !may_check) {
    ++block.counters.pruned_move_count;
    return kNotSearched;
  }

  // Only for a move that is made: most of the others are pruned in great numbers. The guess of the
  // key is checked once the move is made. At depth 1 the reply is mostly a search of captures,
  // which has no table entry.
  const bool probes_table = node.depth > 1;
  const HashKey likely_key = probes_table ? LikelyKeyAfter<side>(block, ply, move) : 0;
  if (probes_table) PrefetchTransRef(likely_key);
  block.current_move[ply] = move;
  ApplyMove<side>(block, ply, move);
  if (ChangesPawns(move)) PrefetchPawnEntry(position);
  if (probes_table) {
    if (const HashKey key = KeyWithSide(position, Opponent(side)); key != likely_key) {
      PrefetchTransRef(key);
    }
  }
  block.king_in_check[ply + 1] = may_check && InCheck(position, Opponent(side));
  const int extension = CheckExtension<side>(block, node, move);
  int value = kNotSearched;
  if (futile && !extension) {
    ++block.counters.pruned_move_count;
  } else {
    const int reduction = late && !extension ? LateMoveReduction<side>(block, node, move) : 0;
    value = SearchMadeMove<side>(block, node, node.depth - 1 + extension, reduction);
  }
  RevertMove(block, ply);
  return value;
}

// Takes a searched move's score into the node.
inline void RecordValue(Node& node, MoveWord move, int value) {
  if (node.moves_searched++ == 0 || value > node.best) node.best_move = move;
  node.best = std::max(node.best, value);
}

// What a node that has searched a move leaves for later searches. Returns its score.
template <Side side>
int RememberNode(SmpBlock& block, const Node& node) {
  Bound type = Bound::kUpper;
  if (node.best > node.alpha) {
    type = node.best >= node.beta ? Bound::kLower : Bound::kExact;
    RecordKiller(block, node.ply, node.best_move);
  }
  block.counters.cutoff_count += type == Bound::kLower;
  block.counters.first_move_cutoffs += type == Bound::kLower && node.moves_searched == 1;
  TransRefStore(block, node.ply, node.depth, side, type, node.best, node.best_move);
  return node.best;
}
