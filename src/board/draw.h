// Draws by repetition, by the 50-move rule and by lack of material.
#pragma once

#include "common/block.h"

enum class RuleDraw { kNone, kRepetition, kFiftyMoves };

// Where the search keeps the key of its position at this ply.
inline int RepetitionIndex(const SmpBlock& block, int ply, Side side) {
  return block.repetition_count[side] + (ply - 1) / 2;
}

// In a search, a position that has occurred once before is a draw.
inline RuleDraw RepetitionInSearch(const SmpBlock& block, int ply, Side side) {
  constexpr int kShortestCycle = 4;
  const int reversible_plies = block.ply_state[ply].fifty_move_count;
  if (reversible_plies < kShortestCycle) return RuleDraw::kNone;
  if (reversible_plies >= kFiftyMovePlies) return RuleDraw::kFiftyMoves;
  for (int i = RepetitionIndex(block, ply, side) - kShortestCycle / 2; i >= 0; --i) {
    if (block.repetition_keys[side][i] == block.board_state.hash_key) return RuleDraw::kRepetition;
  }
  return RuleDraw::kNone;
}

// Whether `board` has occurred in the block's game, or is a draw by the 50-move rule.
bool RepetitionSeen(const SmpBlock& block, const Board& board);

// What can be claimed in the block's game position, with `side` to move.
RuleDraw ThreefoldRepetition(const SmpBlock& block, Side side);

enum class MaterialDraw { kNo, kLikely, kCertain };

// `score` is that of a search for the game's side to move.
MaterialDraw MaterialDrawTest(const Position& position, int score);
