#include "interface/ponder.h"

#include "board/last_search.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/input.h"
#include "common/override.h"
#include "interface/game_flow.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/scope.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

// Reports and drops a guess that cannot be played. `source` tells where it came from.
void CheckGuess(int source) {
  if (!last_search.ponder_move || IsLegalMove(GameBoard(), last_search.ponder_move)) return;
  EmitMessage(kShowAlways, "ERROR.  ponder_move is illegal (%d).\n", source);
  if (source == 1)
    EmitMessage(kShowAlways, "ERROR.  PV pathl=%d\n", last_search.previous_variation.pathl);
  EmitMessage(kShowAlways, "ERROR.  move=%d  %x\n", int(last_search.ponder_move),
              last_search.ponder_move);
  last_search.ponder_move = kNoMove;
  EmptyVariation(last_search.previous_variation);
}

// Searches briefly for the opponent, if there is time for that. The rest of the line is kept.
void GuessBySearch() {
  constexpr Centiseconds kLeastTime = 20;
  // The plan of a move of the side to move, not of the engine's.
  PlanInputs inputs = PlanInputsNow(SearchPurpose::kPonderMove);
  inputs.side = game_state.wtm;
  inputs.move_number = game_state.full_move_number;
  DropUsageAfterEmptyPlan(PlanMoveTime(SearchPurpose::kPonderMove, inputs));
  if (time_limits.target_time < kLeastTime) return;

  EmitMessage(kShowGeneral, "              puzzling over a move to ponder.\n");
  EmptyVariation(last_search.previous_variation);
  root_block.killer_moves = {};
  // The search takes the side it searches for as its own; the engine's side must outlast it, as
  // the clocks that the interface reports are placed by it.
  const Override engine_side(game_state.own_side, game_state.own_side);
  const SearchResult guess = IterativeSearch(
      {.side = game_state.wtm, .purpose = SearchPurpose::kPonderMove, .kind = SearchKind::kGuess});
  root_block.killer_moves = {};

  last_search.ponder_move = guess.move;
  if (!last_search.ponder_move) return;
  std::ranges::copy(MovesFromRoot(guess.line).subspan(1), &last_search.previous_variation.moves[1]);
  last_search.previous_variation.pathl = guess.line.pathl - 1;
}

// The last search's line is the best guess, then the hash table's move, then a new search's.
void GuessOpponentMove() {
  CheckGuess(1);
  if (!last_search.ponder_move) last_search.ponder_move = TransRefMove(GameBoard());
  CheckGuess(2);
  if (!last_search.ponder_move) GuessBySearch();
}

void AnnounceGuess() {
  last_search.hint_text = MoveToText(GameBoard(), last_search.ponder_move);
  EmitMessage(kShowGeneral, "%s(%d): %s [pondering]\n", SideTitle(game_state.wtm),
              game_state.full_move_number.Load(), last_search.hint_text.c_str());
  if (search_settings.post_enabled) Print("Hint: %s\n", last_search.hint_text.c_str());
}

// The guess is played like a move of the game, and the game put back afterwards.
SearchResult SearchReplyToGuess() {
  const SearchScope scope;
  const Override position(root_block.board_state, root_block.board_state);
  const Override state(root_block.ply_state[0], root_block.ply_state[0]);
  const Override keys(root_block.repetition_keys, root_block.repetition_keys);
  const Override key_count(root_block.repetition_count, root_block.repetition_count);
  const Override last_move(game_state.last_opponent_move, last_search.ponder_move);
  ApplyRootMove(root_block, last_search.ponder_move, game_state.wtm);
  if (per_game.commentary_level) search_state.commentary_text = "n/a";
  return IterativeSearch({.side = Opponent(game_state.wtm), .kind = SearchKind::kPonder});
}

PonderResult Pondered() {
  if (!search_settings.ponder_enabled || game_state.force_flag || game_state.game_ended ||
      game_state.position_refused || !InputCanInterrupt() || InputAvailable(FileLines::kTaken)) {
    return PonderResult::kNotPondered;
  }
  last_search.hint_text = "none";
  GuessOpponentMove();
  if (!last_search.ponder_move || InputAvailable(FileLines::kTaken))
    return PonderResult::kNotPondered;

  AnnounceGuess();
  turn.pending_input_state = PendingInput::kNone;
  turn.ponder_search = SearchReplyToGuess();
  switch (turn.pending_input_state) {
    case PendingInput::kPredictedMove:
      return PonderResult::kPredictedMove;
    case PendingInput::kLine:
      return PonderResult::kInterrupted;
    case PendingInput::kLineAfterPredictedMove:
      return PonderResult::kPredictionInterrupted;
    case PendingInput::kNone:
      break;
  }
  return PonderResult::kFinished;
}

}  // namespace

void PonderSearch() { turn.ponder_result = Pondered(); }
