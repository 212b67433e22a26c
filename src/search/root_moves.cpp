/*
 * Builds the root move list and reorders it between iterations. PrepareRootMoves takes the legal
 * moves, lets the endgame tables thin them out, scores each with a capture search and stores them
 * in descending order. ReviseRootMoves then sorts by the nodes each move has cost and sets the
 * flags that steer splitting and reduction in the next pass.
 */
#include "search/root_moves.h"

#include <cinttypes>

#include "board/last_search.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/threads.h"
#include "search/quiescence.h"
#include "search/settings.h"
#include "search/state.h"
#include "tablebase/probe.h"

namespace {

struct Candidate {
  MoveWord move;
  int key;
};

using Candidates = std::vector<Candidate>;

// Lifts the last search's move above all others. PrepareRootMoves recognises it by a key above
// half the bonus, so ordinary scores must stay below 1,000,000.
constexpr int kPreviousBestBonus = 2'000'000;

// In a won ending only the fastest wins stay; in a swindle, only the moves that keep the draw.
void DropMovesByTables(const Board& board, std::vector<MoveWord>& moves) {
  const std::optional<int> root = RootTablebaseValue(board);
  const bool won = root && *root > kMateBand;
  root_moves.swindle_active = search_settings.swindle_mode &&
                              root == last_search.draw_value[board.side] &&
                              MaterialFor(board.position, board.side) > 0;
  root_moves.deepen_tablebase_root = won;
  if (!won && !root_moves.swindle_active) return;

  std::vector<MoveWord> kept;
  for (const MoveWord move : moves) {
    // The reply is scored from the opponent's side, hence the changed sign. With the root at
    // kMateBand + 10, a reply of -(kMateBand + 11) stays and one of -(kMateBand + 10) is dropped
    // as slower. Moves the tables cannot answer stay in either case.
    const std::optional<int> reply = RootTablebaseValue(AfterMove(board, move));
    if (reply && (won ? *reply >= -*root : *reply != last_search.draw_value[Opponent(board.side)]))
      continue;
    // A kept move with a table answer shows how to win, so the flag survives only if no such move
    // is kept.
    if (reply) root_moves.deepen_tablebase_root = false;
    kept.push_back(move);
  }
  // Tables that contradict each other must not leave the engine without a move.
  if (!kept.empty()) moves = kept;
}

// Plays the move at ply 1 and negates the opponent's capture search from ply 2. The move must be
// taken back before the next one is scored, since all share root_block.
int KeyOf(MoveWord move, Side side) {
  constexpr int kUnderPromotionPenalty = 50;
  const auto answer =
      side == kWhite ? CaptureSearch<kBlack, Checks::kNo> : CaptureSearch<kWhite, Checks::kNo>;
  root_block.current_move[1] = move;
  ApplyMove(root_block, 1, move, side);
  int key = -answer(root_block, -kMate, kMate, 2);
  RevertMove(root_block, 1);
  if (move == FirstMove(last_search.previous_variation)) key += kPreviousBestBonus;
  if (Promoted(move) && Promoted(move) != kQueen) key -= kUnderPromotionPenalty;
  return key;
}

// Far ahead of the second, and either a recapture or no win of material that might be a trap.
bool IsEasyMove(const Candidates& candidates) {
  // Keys of 90 and -120 make an easy move; 250 and 20 do so only for a recapture, as the gain is
  // not below 100.
  constexpr int kClearLead = 200, kGain = 100;
  if (candidates.size() < 2 || candidates[0].key <= candidates[1].key + kClearLead) return false;
  const MoveWord move = candidates[0].move;
  const bool recapture = game_state.last_opponent_move &&
                         To(move) == To(game_state.last_opponent_move) &&
                         Captured(move) == Moved(game_state.last_opponent_move);
  return recapture || candidates[0].key < kGain;
}

void ShowCandidates(const Board& board, const Candidates& candidates) {
  EmitMessage(kShowPlyOne, "%d moves at root\n", int(candidates.size()));
  EmitMessage(kShowPlyOne, "        move   score\n");
  for (const auto& [move, key] : candidates) {
    EmitMessage(kShowPlyOne, "%12s%8d\n", MoveToText(board, move).c_str(), key);
  }
}

// A move that took many nodes was hard to refute, and may be the next best move.
void MarkContenders() {
  constexpr std::size_t kMostContenders = 16;
  // Keeps only move and nodes, which also clears `searched` for the next pass.
  for (RootEntry& entry : root_moves.root_entries) entry = {entry.move, entry.nodes};
  RootEntry& best = root_moves.root_entries[0];
  best.no_root_split = best.no_reduction = true;
  if (best.nodes <= 2) return;
  for (std::size_t i = 1; i < root_moves.root_entries.size(); ++i) {
    // If the best move took 9000 nodes, entries 1 to 15 are marked when they took more than 3000.
    root_moves.root_entries[i].no_root_split =
        i < kMostContenders && root_moves.root_entries[i].nodes > best.nodes / 3;
    root_moves.root_entries[i].no_reduction = i < root_moves.root_entries.size() / 4;
  }
}

void ShowNodeCounts() {
  const Board board = BoardAt(root_block, 1, game_state.own_side);
  std::uint64_t total = 0;
  EmitMessage(kShowGeneral, "       move       nodes     R/P\n");
  for (const RootEntry& entry : root_moves.root_entries) {
    EmitMessage(kShowGeneral, " %10s  %10" PRIu64 "     %d %d\n",
                MoveToText(board, entry.move).c_str(), entry.nodes, !entry.no_reduction,
                !entry.no_root_split);
    total += entry.nodes;
  }
  EmitMessage(kShowNodes, "      total  %10" PRIu64 "\n", total);
}

}  // namespace

std::optional<int> RootTablebaseValue(const Board& board) {
  if (board.position.TotalAllPieces > search_settings.tablebase_max_men ||
      AnyCastleRight(board.state)) {
    return std::nullopt;
  }
  return TablebaseLookup(board.position, board.state, board.side);
}

void PrepareRootMoves(Side side) {
  // A search already running may have been told to stop, and that must not be undone here.
  if (!SearchIsRunning()) search_abort = false;
  // BoardAt and KeyOf work from ply 1.
  root_block.ply_state[1] = root_block.ply_state[0];
  const Board board = BoardAt(root_block, 1, side);
  root_block.node_count += PseudoLegalMoves(board).size;
  const MoveList legal = LegalMoves(board);
  std::vector<MoveWord> moves(legal.begin(), legal.end());
  DropMovesByTables(board, moves);

  Candidates candidates;
  for (const MoveWord move : moves) candidates.push_back({move, KeyOf(move, side)});
  std::ranges::stable_sort(candidates, std::greater(), &Candidate::key);
  // The bonus has done its work in the sort; left in, it would give IsEasyMove a false lead.
  if (!candidates.empty() && candidates[0].key > kPreviousBestBonus / 2) {
    candidates[0].key -= kPreviousBestBonus;
  }
  root_moves.easy_move = IsEasyMove(candidates);
  if (IsShown(kShowPlyOne)) ShowCandidates(board, candidates);

  root_moves.root_entries.clear();
  for (const Candidate& candidate : candidates) {
    root_moves.root_entries.push_back(
        {.move = candidate.move, .no_reduction = !root_moves.root_entries.empty()});
  }
}

void ReviseRootMoves() {
  // The best move keeps its place whatever its node count. The list must not be empty, and no
  // thread may be searching it, as no lock is taken.
  std::ranges::stable_sort(root_moves.root_entries.begin() + 1, root_moves.root_entries.end(),
                           std::greater(), &RootEntry::nodes);
  MarkContenders();
  if (IsShown(kShowNodes)) ShowNodeCounts();
  // Cleared last, because the marking and the printed table both read the counts.
  for (RootEntry& entry : root_moves.root_entries) entry.nodes = 0;
}

int UnsearchedRootMoves() {
  const std::lock_guard guard(root_value_lock);
  return int(std::ranges::count(root_moves.root_entries, false, &RootEntry::searched));
}
