#include "interface/main_loop.h"

#include <cstdlib>
#include <optional>

#include "board/draw.h"
#include "board/game.h"
#include "board/last_search.h"
#include "board/legality.h"
#include "board/move_text.h"
#include "board/verify.h"
#include "book/learn.h"
#include "common/game_state.h"
#include "common/input.h"
#include "common/output.h"
#include "common/score.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "evaluate/search_terms.h"
#include "interface/commands/clock.h"
#include "interface/commands/execute.h"
#include "interface/commands/game.h"
#include "interface/commands/xboard.h"
#include "interface/ending.h"
#include "interface/game_flow.h"
#include "interface/new_game.h"
#include "interface/ponder.h"
#include "interface/speech.h"
#include "records/tags.h"
#include "search/clocks.h"
#include "search/iteration.h"
#include "search/report.h"
#include "search/settings.h"
#include "search/state.h"
#include "search/time_control.h"

namespace {

enum class Claimant { kOpponent, kEngine };

// A draw that the engine claims or announces is the result of the saved game, until a move is
// taken back.
void Claim(Claimant claimant, const char* claim, const char* result) {
  EmitMessage(kShowGeneral, "I claim a draw %s%s.\n", claim,
              claimant == Claimant::kEngine ? " after my move" : "");
  if (display_settings.xboard_mode) EmitMessage(kShowAlways, "%s\n", result);
  pgn_tags.result_text = "1/2-1/2";
}

// Draws by rule are claimed after every move; the game goes on, for the interface or the user to
// end. After its own move the engine claims a 50-move draw only when it sees no mate of its own to
// play for; the opponent's claim is not the engine's to hold back.
void ClaimDraws(Claimant claimant) {
  const RuleDraw rule = ThreefoldRepetition(root_block, game_state.wtm);
  if (rule == RuleDraw::kFiftyMoves) {
    if (claimant == Claimant::kOpponent || last_search.last_search_score < kDecisiveScore) {
      Claim(claimant, "by the 50 move rule", "1/2-1/2 {Drawn by 50-move rule}");
    }
    game_flow.working_score = last_search.draw_value[game_state.wtm];
  } else if (rule == RuleDraw::kRepetition) {
    Claim(claimant, "by 3-fold repetition", "1/2-1/2 {Drawn by 3-fold repetition}");
    game_flow.working_score = last_search.draw_value[game_state.wtm];
  }
  if (MaterialDrawTest(root_block.board_state, last_search.last_search_score) ==
      MaterialDraw::kCertain) {
    Claim(claimant, "due to insufficient material", "1/2-1/2 {Insufficient material}");
  }
}

void Prompt() {
  if (!display_settings.xboard_mode)
    Print("%s(%d): ", SideTitle(game_state.wtm), game_state.full_move_number.Load());
}

// The next line into pending_line. The end of standard input ends the program.
bool ReadLine() {
  const InputResult read = WaitInputLine(game_flow.pending_line);
  Log("%s(%d): %s\n", SideTitle(game_state.wtm), game_state.full_move_number.Load(),
      game_flow.pending_line.c_str());
  if (read == InputResult::kEndOfInput) EndProgram();
  return read == InputResult::kLine;
}

void PlayOpponentMove(MoveWord move) {
  const Side mover = game_state.wtm;
  PlayGameMove(move);
  const Centiseconds used = game_flow.opponent_end_time - game_flow.opponent_start_time;
  if (!game_state.force_flag) {
    EmitMessage(kShowTime, "              time used: %s\n", FormatElapsed(used).c_str());
  }
  ChargeMoveTime(used, mover);
  game_state.moves_played = true;
  game_state.last_opponent_move = move;
  ClaimDraws(Claimant::kOpponent);
}

enum class LineKind { kMove, kThinkNow, kOther };

// Steps through the commands of a line; a move of the opponent's is returned in `move`.
LineKind HandleLine(MoveWord& move) {
  game_flow.opponent_end_time = ClockCentiseconds();
  // A copy, read again below: a command that searches may leave a line of its own in pending_line.
  const std::string line = game_flow.pending_line;
  switch (RunCommandLine(root_block, line)) {
    case CommandResult::kRestart:
      turn.ponder_result = PonderResult::kNotPondered;
      return LineKind::kOther;
    case CommandResult::kThink:
      root_block.ply_state[1] = root_block.ply_state[0];
      turn.ponder_result = PonderResult::kNotPondered;
      return LineKind::kThinkNow;
    case CommandResult::kNotCommand:
      break;
    default:
      return LineKind::kOther;
  }
  const std::string word = SplitArguments(line, " \t;")[0];
  move = ParseMoveText(GameBoard(), word, Report::kErrors);
  if (!move) return LineKind::kOther;
  last_search.previous_variation.moves[1] = kNoMove;
  return LineKind::kMove;
}

// After a line that ended the engine's search, whether the engine still plays the side to move:
// "playother" gives it the other side, and it then waits for that side's opponent.
bool EnginePlaysSideToMove() { return game_state.own_side == game_state.wtm; }

// The predicted move came, and then a line that ended the search: the move is played, the line
// carried out, and the engine thinks afresh unless the line began a new game. Returns the move, or
// nothing after a new game.
std::optional<MoveWord> PlayInterruptedPrediction() {
  turn.ponder_result = PonderResult::kNotPondered;
  const MoveWord move = last_search.ponder_move;
  PlayOpponentMove(move);
  const bool new_game = turn.new_game_pending;
  RunCommandLine(root_block, game_flow.pending_line);
  if (new_game || turn.new_game_pending || !EnginePlaysSideToMove()) return std::nullopt;
  return move;
}

// Ponders, then takes lines until one is a move or asks the engine to think. Returns the move, or
// kNoMove to think without one.
MoveWord AwaitOpponent() {
  for (;;) {
    if (turn.ponder_result != PonderResult::kFinished)
      turn.ponder_result = PonderResult::kNotPondered;
    AnswerPendingPings();
    shown_position = GameBoard();
    if (turn.ponder_result == PonderResult::kFinished) {
      game_flow.working_score = turn.ponder_search.score;
    } else if (game_state.wtm == kBlack || game_state.full_move_number > 1) {
      turn.move_withdrawn = false;
      PonderSearch();
    }
    if (turn.ponder_result == PonderResult::kPredictionInterrupted) {
      if (const std::optional<MoveWord> move = PlayInterruptedPrediction()) return *move;
      continue;
    }
    if (turn.ponder_result == PonderResult::kPredictedMove) {
      // The ponder search played the guess on a copy of the game; now the game has it too.
      game_flow.working_score = turn.ponder_search.score;
      PlayOpponentMove(last_search.ponder_move);
      return last_search.ponder_move;
    }
    if (turn.ponder_result == PonderResult::kFinished)
      game_flow.working_score = turn.ponder_search.score;
    if (turn.ponder_result != PonderResult::kInterrupted) {
      Prompt();
      if (!ReadLine()) continue;
    }
    turn.pending_input_state = PendingInput::kNone;
    MoveWord move = kNoMove;
    switch (HandleLine(move)) {
      case LineKind::kMove:
        PlayOpponentMove(move);
        return move;
      case LineKind::kThinkNow:
        return kNoMove;
      case LineKind::kOther:
        if (turn.ponder_result == PonderResult::kInterrupted)
          turn.ponder_result = PonderResult::kNotPondered;
        break;
    }
  }
}

// Runs the line that ended the engine's search. Returns whether the search is still wanted.
bool CarryOutPendingLine(const Board& searched) {
  const bool new_game = turn.new_game_pending;
  turn.pending_input_state = PendingInput::kNone;
  RunCommandLine(root_block, game_flow.pending_line);
  return !new_game && !turn.new_game_pending && !game_state.force_flag && !turn.move_withdrawn &&
         EnginePlaysSideToMove() && GameBoard() == searched;
}

// The ponder search's move, with the score that the turn works with: a draw claimed on the
// opponent's move may have replaced the search's.
SearchResult PonderedMove() {
  SearchResult result = turn.ponder_search;
  result.score = game_flow.working_score;
  return result;
}

// The engine's search for its move; nothing when a line has made the move pointless.
std::optional<SearchResult> SearchForMove() {
  for (;;) {
    turn.ponder_result = PonderResult::kNotPondered;
    last_search.ponder_move = kNoMove;
    turn.move_withdrawn = false;
    turn.pending_input_state = PendingInput::kNone;
    {
      const std::lock_guard guard(print_lock);
      search_state.commentary_text = "n/a";
    }
    EmptyVariation(last_search.previous_variation);
    const Board searched = GameBoard();
    SearchResult result = IterativeSearch({.side = game_state.wtm, .kind = SearchKind::kOwnMove});
    if (turn.move_withdrawn) return std::nullopt;
    if (!turn.LineWaiting()) return result;
    if (!CarryOutPendingLine(searched)) return std::nullopt;
    // The line changed how the engine searches, not what: the clocks have run on, and the move
    // is due in the time that was left to it.
    search_state.resume_move_clock = true;
  }
}

// The search of the move that the engine is to play, or the ponder search's. The score is the one
// that the turn works with.
std::optional<SearchResult> ChooseMove(MoveWord opponent_move) {
  game_state.root_side_to_move = game_state.wtm;
  if (turn.ponder_result == PonderResult::kFinished && opponent_move &&
      opponent_move == last_search.ponder_move) {
    turn.ponder_result = PonderResult::kPredictedMove;
    if (!search_state.book_move_chosen) ++last_search.predicted_count;
    last_search.ponder_move = kNoMove;
    return PonderedMove();
  }
  if (turn.ponder_result == PonderResult::kPredictedMove) {
    last_search.ponder_move = kNoMove;
    if (turn.move_withdrawn) return std::nullopt;
    return PonderedMove();
  }
  return SearchForMove();
}

void AnswerDrawOffer(int score) {
  constexpr int kLastEarlyMove = 39;
  constexpr int kEarlyThreshold = -300;
  constexpr Centiseconds kOpponentNeeds = 10 * kSecond - 1;
  if (!game_flow.draw_offer_received) return;
  game_flow.draw_offer_received = false;
  const int threshold = game_state.full_move_number <= kLastEarlyMove || !per_game.accept_draws
                            ? kEarlyThreshold
                            : search_terms.engine_draw_value.Load();
  const bool accepted =
      score <= threshold && (clocks.clock_remaining[Opponent(game_state.wtm)] > kOpponentNeeds ||
                             time_control.time_increment != 0);
  if (!accepted) {
    if (!display_settings.xboard_mode) EmitMessage(kShowAlways, "Draw declined.\n");
    return;
  }
  if (display_settings.xboard_mode) {
    EmitMessage(kShowAlways, "offer draw\n");
  } else {
    EmitMessage(kShowGeneral, "Draw accepted.\n");
    SoundAlarm();
    Speak("Drawaccept");
  }
  EmitMessage(kShowAlways, "1/2-1/2 {Draw agreed}\n");
  pgn_tags.result_text = "1/2-1/2";
}

void AnnounceMate(int score) {
  const std::uint64_t nodes = root_block.node_count;
  if (score > kMateBand && score <= kMate - 3) {
    const int moves = (kMate - score) / 2;
    EmitMessage(kShowGeneral, "\nmate in %d moves.\n\n", moves);
    ServerCommentary(Comment::kMateIn, {.side = game_state.wtm, .value = moves, .nodes = nodes});
  } else if (score < -kMateBand && score >= 2 - kMate) {
    EmitMessage(kShowGeneral, "\nmated in %d moves.\n\n", (score + kMate) / 2);
    ServerCommentary(Comment::kMateIn,
                     {.side = game_state.wtm, .value = -(kMate + score) / 2, .nodes = nodes});
  }
}

void ShowMove(const std::string& text) {
  Speak(text);
  if (display_settings.xboard_mode) {
    Print("move %s\n", text.c_str());
  } else {
    SoundAlarm();
    EmitMessage(kShowAlways, "%s(%d): %s\n", SideTitle(game_state.wtm),
                game_state.full_move_number.Load(), text.c_str());
  }
}

void CommentOnMove(int score, const std::string& commentary) {
  if (!per_game.commentary_level) return;
  if (search_state.best_move_depth) {
    ServerCommentary(Comment::kMove,
                     {.side = game_state.wtm,
                      .depth = search_state.best_move_depth,
                      .time = search_state.search_end_time - search_state.search_clock_start,
                      .value = score,
                      .nodes = root_block.node_count,
                      .tablebase_hits = root_block.counters.tablebase_hit_count,
                      .text = commentary});
  } else {
    ServerCommentary(Comment::kBookMove, {.side = game_state.wtm, .text = commentary});
  }
}

// The move to ponder on is the second of the line; the line goes on from its third.
void KeepPredictedLine() {
  Variation& line = last_search.previous_variation;
  if (line.pathl > 2 && line.moves[2] && IsLegalMove(GameBoard(), line.moves[2])) {
    last_search.ponder_move = line.moves[2];
    std::copy(line.moves.begin() + 3, line.moves.begin() + line.pathl, line.moves.begin() + 1);
    line.pathl -= 2;
    // What is left of the line was searched two plies less deep. A depth below two wraps in its
    // byte, and the line's length bounds it instead.
    line.found_depth = std::min(int(std::uint8_t(line.found_depth - 2)), line.pathl);
  } else {
    line.found_depth = line.pathl = 0;
    last_search.ponder_move = kNoMove;
  }
}

void AnnounceStalemate() {
  if (NoLegalMoveState(GameBoard()) == GameState::kStalemate) {
    EmitMessage(kShowAlways, "1/2-1/2 {stalemate}\n");
    pgn_tags.result_text = "1/2-1/2";
  }
}

void PlayEngineMove(int score, const std::string& commentary) {
  const MoveWord move = FirstMove(last_search.previous_variation);
  AnnounceMate(score);
  ConsiderConcession(score);
  const std::string text = MoveToText(GameBoard(), move);
  ShowMove(text);
  if (score == kMatesAtOnce) {
    EmitMessage(kShowAlways,
                game_state.wtm == kWhite ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    pgn_tags.result_text = game_state.wtm == kWhite ? "1-0" : "0-1";
  }
  const Centiseconds used = search_state.search_end_time - search_state.move_clock_start;
  EmitMessage(kShowTime, "              time used: %s\n", FormatElapsed(used).c_str());
  ChargeMoveTime(used, game_state.wtm);
  last_search.last_search_score = score;
  CommentOnMove(score, commentary);

  PlayGameMove(move);
  game_state.moves_played = true;
  ClaimDraws(Claimant::kEngine);
  if (time_limits.target_time > 3 * kSecond) Log("%s", DrawBoard(root_block.board_state).c_str());
  KeepPredictedLine();
  AnnounceStalemate();
}

// The engine has no move: it is mated or stalemated.
void EndGameWithoutMove(int score) {
  game_state.game_ended = true;
  if (score == kMatedAtRoot) {
    const bool white = game_state.wtm == kWhite;
    EmitMessage(kShowAlways, white ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
    pgn_tags.result_text = white ? "0-1" : "1-0";
    Speak("Checkmate");
  } else {
    if (!display_settings.xboard_mode) EmitMessage(kShowGeneral, "stalemate\n");
    Speak("Stalemate");
  }
  // The result line, once: an interface takes each one for the end of a game.
  AnnounceStalemate();
}

void KeepBookAccounts() {
  if (search_state.book_move_chosen) {
    ++last_search.predicted_count;
    last_search.moves_since_book = 0;
    if (last_search.ponder_move)
      last_search.book_text = MoveToText(GameBoard(), last_search.ponder_move);
  } else {
    ++last_search.moves_since_book;
  }
}

void ThinkAndPlay(MoveWord opponent_move) {
  const std::optional<SearchResult> chosen = ChooseMove(opponent_move);
  if (!chosen) return;
  const int score = chosen->score;
  AnswerDrawOffer(score);
  last_search.previous_score = score;
  last_search.previous_variation = chosen->line;
  if (IsMateScore(score)) last_search.last_mate_score = score;

  const MoveWord move = FirstMove(last_search.previous_variation);
  if (!move) {
    EndGameWithoutMove(score);
  } else {
    PlayEngineMove(score, chosen->commentary);
  }
  KeepBookAccounts();
  VerifyBoardState(root_block, 0, kNoMove, "Main(2)");
  if (move)
    NoteEarlyScore(last_search.previous_score, last_search.previous_variation.found_depth + 2);
  if (time_control.tournament_mode) {
    ShowClocks();
    EmitMessage(kShowGeneral, "if clocks are wrong, use 'settc' command to adjust them\n");
  }
}

// One turn: the opponent's move, or a command to think, and then the engine's move.
void PlayTurn() {
  if (turn.new_game_pending) BeginNewGame();
  game_flow.opponent_start_time = ClockCentiseconds();
  turn.pending_input_state = PendingInput::kNone;
  shown_position = GameBoard();
  if (display_settings.xboard_mode && !game_flow.feature_done_sent) {
    EmitMessage(kShowGeneral, "feature done=1\n");
    game_flow.feature_done_sent = true;
  }
  const MoveWord move = AwaitOpponent();
  VerifyBoardState(root_block, 0, move, "Main(1)");
  if (game_state.force_flag || game_state.position_refused) return;
  ThinkAndPlay(move);
  turn.ponder_result = PonderResult::kNotPondered;
}

}  // namespace

void MainLoop() {
  for (;;) PlayTurn();
}
