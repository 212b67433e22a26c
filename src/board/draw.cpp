/*
 * Judges draws from the game's record and from the men left. Earlier positions are found by hash
 * key in the list kept for one side, so a caller must pass the side that is to move; the material
 * test weighs piece points and a search score instead.
 */
#include "board/draw.h"

#include <algorithm>
#include <cstdlib>

#include "board/last_search.h"
#include "common/game_state.h"
#include "common/score.h"

namespace {

constexpr int kOneMinor = piece_weights[kKnight];
constexpr int kTwoMinors = 2 * kOneMinor;

int EarlierOccurrences(const SmpBlock& block, HashKey key, Side side) {
  // The search keeps its own keys from index repetition_count[side] on (RepetitionIndex), so the
  // count must stop there.
  const auto first = block.repetition_keys[side].begin();
  return int(std::count(first, first + block.repetition_count[side], key));
}

bool HasOnlyMinors(const Position& position, Side side) {
  return PiecePoints(position, side) <= kTwoMinors && !Rooks(position, side);
}

bool LeadsByTwoKnights(const Position& position, Side side) {
  return Count(position, side, kKnight) == 2 && MaterialFor(position, side) > 0;
}

}  // namespace

bool RepetitionSeen(const SmpBlock& block, const Board& board) {
  return board.state.fifty_move_count >= kFiftyMovePlies ||
         EarlierOccurrences(block, board.position.hash_key, board.side) > 0;
}

RuleDraw ThreefoldRepetition(const SmpBlock& block, Side side) {
  if (block.ply_state[0].fifty_move_count >= kFiftyMovePlies) return RuleDraw::kFiftyMoves;
  const bool third = EarlierOccurrences(block, block.board_state.hash_key, side) == 2;
  return third ? RuleDraw::kRepetition : RuleDraw::kNone;
}

MaterialDraw MaterialDrawTest(const Position& position, int score) {
  if (OfBothSides(position, kPawn) || std::abs(score) > kDecisiveScore) return MaterialDraw::kNo;
  if (!HasOnlyMinors(position, kWhite) || !HasOnlyMinors(position, kBlack))
    return MaterialDraw::kNo;

  const int white = PiecePoints(position, kWhite), black = PiecePoints(position, kBlack);
  if (white + black <= kOneMinor) return MaterialDraw::kCertain;
  // A knight each is only likely: the total is two minors, but the larger side has one. Two
  // knights count only while ahead, so two against two is left to the last test.
  const bool likely = std::max(white, black) == kOneMinor || LeadsByTwoKnights(position, kWhite) ||
                      LeadsByTwoKnights(position, kBlack) ||
                      (white == black && score == last_search.draw_value[game_state.wtm]);
  return likely ? MaterialDraw::kLikely : MaterialDraw::kNo;
}
