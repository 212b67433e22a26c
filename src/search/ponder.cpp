#include "search/ponder.h"

#include "board/legality.h"
#include "board/move_text.h"
#include "common/input.h"
#include "common/override.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/scope.h"
#include "search/state.h"

namespace {

// Reports and drops a guess that cannot be played. `source` tells where it came from.
void CheckGuess(int source) {
  if (!ponder_move || IsLegalMove(GameBoard(), ponder_move)) return;
  EmitMessage(kShowAlways, "ERROR.  ponder_move is illegal (%d).\n", source);
  if (source == 1) EmitMessage(kShowAlways, "ERROR.  PV pathl=%d\n", previous_variation.pathl);
  EmitMessage(kShowAlways, "ERROR.  move=%d  %x\n", int(ponder_move), ponder_move);
  ponder_move = kNoMove;
  EmptyVariation(previous_variation);
}

// Searches briefly for the opponent, if there is time for that. The rest of the line is kept.
void GuessBySearch() {
  constexpr Centiseconds kLeastTime = 20;
  const Override side(own_side, wtm);
  PlanMoveTime(SearchPurpose::kPonderMove);
  if (time_limits.target_time < kLeastTime) return;

  const Override finding(finding_ponder_move, true);
  EmitMessage(kShowGeneral, "              puzzling over a move to ponder.\n");
  EmptyVariation(previous_variation);
  root_block.killer_moves = {};
  IterativeSearch(wtm, SearchPurpose::kPonderMove);
  root_block.killer_moves = {};

  ponder_move = FirstMove(BestLine());
  if (!ponder_move) return;
  std::ranges::copy(MovesFromRoot(BestLine()).subspan(1), &previous_variation.moves[1]);
  previous_variation.pathl = BestLine().pathl - 1;
}

// The last search's line is the best guess, then the hash table's move, then a new search's.
void GuessOpponentMove() {
  CheckGuess(1);
  if (!ponder_move) ponder_move = TransRefMove(GameBoard());
  CheckGuess(2);
  if (!ponder_move) GuessBySearch();
}

void AnnounceGuess() {
  hint_text = MoveToText(GameBoard(), ponder_move);
  EmitMessage(kShowGeneral, "%s(%d): %s [pondering]\n", SideTitle(wtm), full_move_number.Load(),
              hint_text.c_str());
  if (post_enabled) Print("Hint: %s\n", hint_text.c_str());
}

// The guess is played like a move of the game, and the game put back afterwards.
int SearchReplyToGuess() {
  const SearchScope scope;
  const Override position(root_block.board_state, root_block.board_state);
  const Override state(root_block.ply_state[0], root_block.ply_state[0]);
  const Override keys(root_block.repetition_keys, root_block.repetition_keys);
  const Override key_count(root_block.repetition_count, root_block.repetition_count);
  const Override last_move(last_opponent_move, ponder_move);
  const Override own_search(own_search_active, false);
  const Override pondering(ponder_search_active, true);
  ApplyRootMove(root_block, ponder_move, wtm);
  if (commentary_level) search_state.commentary_text = "n/a";
  return IterativeSearch(Opponent(wtm));
}

}  // namespace

PonderResult PonderSearch() {
  if (!ponder_enabled || force_flag || game_ended || !InputCanInterrupt() || InputAvailable()) {
    return PonderResult::kNotPondered;
  }
  hint_text = "none";
  GuessOpponentMove();
  if (!ponder_move || InputAvailable()) return PonderResult::kNotPondered;

  AnnounceGuess();
  pending_input_state = PendingInput::kNone;
  ponder_score = SearchReplyToGuess();
  switch (pending_input_state) {
    case PendingInput::kPredictedMove:
      return PonderResult::kPredictedMove;
    case PendingInput::kLine:
      return PonderResult::kInterrupted;
    default:
      return PonderResult::kFinished;
  }
}
