/*
 * Runs one pass over the root position: SearchRoot sets up ply 1, then takes moves from
 * SelectRootMove and scores them with SearchRootMove until the window is beaten or no move is
 * left. Once the node is split, other threads come in through the same two functions, which
 * therefore hold root_value_lock around the entry list and root_value. A new best move goes to the
 * front of the list, so an index or iterator into it holds good only under that lock.
 */
#include "search/root.h"

#include "board/draw.h"
#include "common/game_state.h"
#include "search/lines.h"
#include "search/report.h"
#include "search/root_moves.h"
#include "search/settings.h"
#include "search/split.h"
#include "search/time_control.h"

namespace {

using EntryIterator = std::vector<RootEntry>::iterator;

// These four are called under root_value_lock.

EntryIterator FirstUnsearched() {
  return std::ranges::find(root_moves.root_entries, false, &RootEntry::searched);
}

// After a fail low of the first move the pass ends at once, so that the window can be widened.
EntryIterator NextEntry() {
  const EntryIterator next = FirstUnsearched();
  const bool first_failed_low =
      std::ranges::count(root_moves.root_entries, true, &RootEntry::searched) == 1 &&
      search_state.root_value == search_state.root_alpha && !root_moves.root_entries[0].failed_high;
  const bool rest_is_skipped = first_failed_low || search_settings.search_only_move;
  // The first entry is handed out even when the rest are skipped: with search_only_move set, entry
  // 0 is returned, and after it end().
  return next != root_moves.root_entries.begin() && rest_is_skipped ? root_moves.root_entries.end()
                                                                    : next;
}

// After a fail high there is no line, unless an earlier search of the move has left one. Whatever
// the line has come from, only its legal part is kept.
Variation LineOfRootMove(SmpBlock& block) {
  if (block.ply_variation[1].moves[1] != block.current_move[1]) ReportLineEnd(block, 2);
  Variation line = block.ply_variation[1];
  // Moves count from index 1, so three legal moves give a pathl of 4.
  line.pathl = 1 + int(LegalPart(BoardAt(block, 1, game_state.own_side), line).size());
  return line;
}

// The block may be a helper's, but the line goes to root_block. The rotation keeps the order of
// the moves passed over: with C best, A B C D becomes C A B D.
void AdoptRootBest(SmpBlock& block, EntryIterator entry, int value) {
  search_state.root_value = value;
  search_state.best_move_depth = search_state.deepening_depth;
  if (entry != root_moves.root_entries.begin()) {
    std::rotate(root_moves.root_entries.begin(), entry, entry + 1);
    root_moves.easy_move = false;
  }
  root_block.ply_variation[0] = LineOfRootMove(block);
  if (value < search_state.root_beta)
    ShowVariation(block, Comment::kNewBest, value, root_block.ply_variation[0]);
}

// Moves that may well be best are searched by all threads together, one after the other; so is the
// first third of the list after the score has dropped.
bool RootSplitAllowed() {
  constexpr int kHarmlessDrop = 33;
  const std::lock_guard guard(root_value_lock);
  const EntryIterator next = FirstUnsearched();
  if (!search_settings.root_split_enabled || next == root_moves.root_entries.end() ||
      next->no_root_split)
    return false;
  // After a last value of 50, a root_value of 17 still allows a split; at 16, a list of 30 moves
  // must first have come to index 11.
  return search_state.root_value >= search_state.last_iteration_value - kHarmlessDrop ||
         next - root_moves.root_entries.begin() > std::ssize(root_moves.root_entries) / 3;
}

template <Side side>
int SearchRoot(SmpBlock& block) {
  const std::uint64_t starting_count = block.node_count;
  block.repetition_keys[side][RepetitionIndex(block, 1, side)] = block.board_state.hash_key;
  block.king_in_check[1] = InCheck(block.board_state, side);

  Node node = {search_state.root_alpha, search_state.root_beta, search_state.deepening_depth, 1};
  const MoveScreen screen = ScreenFor<side>(block, node);
  // The bound is tested first, because SelectRootMove marks the entry it returns as searched.
  for (SelectedMove next; node.best < node.beta && (next = SelectRootMove(block)).move;) {
    const int value = SearchRootMove<side>(block, node, screen, next);
    if (Stopped(block)) return 0;
    if (value != kNotSearched) RecordValue(node, next.move, value);
    if (node.best < node.beta && WorthSplitting(block, starting_count) && RootSplitAllowed() &&
        TrySplit(block, node, side)) {
      // The group has finished by now, and AdoptRootBest has put the best move in front, so the
      // shared state gives the result; the front entry counts as best only if the value beat
      // alpha.
      node.best = search_state.root_value;
      if (node.best > node.alpha) node.best_move = root_moves.root_entries[0].move;
      break;
    }
  }
  return Stopped(block) || search_state.time_abort ? 0 : RememberNode<side>(block, node);
}

}  // namespace

int SearchRootMoves() {
  return game_state.own_side == kWhite ? SearchRoot<kWhite>(root_block)
                                       : SearchRoot<kBlack>(root_block);
}

SelectedMove SelectRootMove(const SmpBlock& block) {
  if (TimeCheckAndStatus(SearchMoment::kBetweenRootMoves)) search_state.time_abort = true;
  if (search_state.time_abort || search_abort) return {};

  const std::lock_guard guard(root_value_lock);
  const EntryIterator entry = NextEntry();
  if (entry == root_moves.root_entries.end()) return {};
  // Marked under the lock that it was found under, so that no two threads take the same move.
  entry->searched = true;
  ShowRootProgress(block, int(entry - root_moves.root_entries.begin()), entry->move);
  return {entry->move, !entry->no_root_split && !entry->no_reduction && !block.king_in_check[1]};
}

template <Side side>
int SearchRootMove(SmpBlock& block, const Node& node, const MoveScreen& screen,
                   SelectedMove selected) {
  const std::uint64_t starting_count = block.node_count + 1;
  const int value = SearchMove<side>(block, node, screen, selected);
  if (value == kNotSearched) return value;

  const std::lock_guard guard(root_value_lock);
  // Other threads may have reordered the list during the search, so the entry is looked up again
  // by its move.
  const EntryIterator entry =
      std::ranges::find(root_moves.root_entries, selected.move, &RootEntry::move);
  if (Stopped(block) || search_state.root_value >= node.beta) {
    entry->searched = false;  // overtaken by another move's fail high: its turn comes again
  } else {
    entry->nodes = block.node_count - starting_count;
    // On a tie the earlier best move stays in front.
    if (value > search_state.root_value) AdoptRootBest(block, entry, value);
  }
  return value;
}

template int SearchRootMove<kWhite>(SmpBlock&, const Node&, const MoveScreen&, SelectedMove);
template int SearchRootMove<kBlack>(SmpBlock&, const Node&, const MoveScreen&, SelectedMove);
