#include "interface/new_game.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

#include "board/draw.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "book/files.h"
#include "book/learn.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/threads.h"
#include "interface/commands/settings.h"
#include "interface/game_flow.h"
#include "interface/settings.h"
#include "interface/speech.h"
#include "records/tags.h"
#include "search/clocks.h"
#include "search/hash_tables.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

void RestoreSettings(const PerGameSettings& saved) {
  per_game = saved;
  EndOneGameSkill();
}

PerGameSettings saved_settings = per_game;

void ForgetFinishedGame() {
  game_state.game_ended = false;
  game_state.position_refused = false;
  last_search.moves_since_book = 0;
  last_search.game_learn_value = 0;
  ClearBookLine();
  last_search.last_search_score = 0;
  ForgetPreviousSearch();
  game_state.start_position_text.clear();
  pgn_tags.result_text = "*";
  game_flow.draw_offered = game_flow.draw_offer_received = false;
  last_search.hint_text = "none";
  last_search.book_text.clear();
}

void ResetClocks() {
  book_files.first_book_stream = book_files.start_book_stream.get();
  ClearBookLine();
  game_state.force_flag = false;
  time_control.computer_opponent = false;
  last_search.draw_value = {0, 0};
  game_state.own_side = kBlack;  // until told otherwise, the engine answers the first move
  StartClocks();
}

// An interface sets the limits of every game afresh, and its clients count on "new" to take away
// a depth limit and a fixed time, which would otherwise hold for the games after. At the console
// the limits stay until they are changed.
void ClearInterfaceLimits() {
  if (!display_settings.xboard_mode) return;
  search_limits.fixed_search_depth = 0;
  search_limits.fixed_search_time = 0;
}

// A game in which nothing was played keeps its files; the next one writes the next pair. A game
// read in from a file or entered in analysis has records, though the engine played no move in it.
// When the next pair cannot be made, the game goes on in the old log and with a history file of
// its own that has no name, so that the finished game keeps its record and moves can still be
// taken back.
void StartGameFiles() {
  if ((!game_state.moves_played && HistoryIsEmpty()) || !log_stream || ReplaceGameFiles()) return;
  game_files.game_stream = File(std::tmpfile());
  if (game_files.game_stream) fcntl(fileno(game_files.game_stream.get()), F_SETFD, FD_CLOEXEC);
  game_files.game_file_name.clear();  // "log off" must not remove the finished game's file
}

void ResetCounters() {
  root_block.node_count = 0;
  root_block.counters = {};
  game_state.moves_played = false;
  game_flow.resign_streak = game_flow.draw_streak = 0;
  time_control.time_usage_percent = 0;
  last_search.predicted_count = 0;
  search_state.best_move_depth = 0;
  const std::lock_guard guard(print_lock);
  search_state.commentary_text.clear();
}

// Material that neither side can win with: a draw is worth offering.
bool DrawishMaterial(int score) {
  return MaterialDrawTest(root_block.board_state, score) == MaterialDraw::kLikely;
}

bool OpponentHasTime() {
  constexpr int kLargeIncrement = 2 * kSecond;
  constexpr int kEnoughTime = 30 * kSecond - 1;
  return time_control.time_increment > kLargeIncrement ||
         clocks.clock_remaining[Opponent(game_state.own_side)] > kEnoughTime;
}

bool IsLost(int score) {
  constexpr int kMateIsClose = 15 - kMate;
  return score < kMateIsClose ||
         (score >= -kMateBand + 1 && score < -100 * per_game.resign_threshold);
}

bool IsDrawish(int score) {
  constexpr int kLastBookishMove = 3;
  return std::abs(std::abs(score) - std::abs(last_search.draw_value[game_state.wtm])) <= 1 &&
         last_search.moves_since_book > kLastBookishMove;
}

void OfferDraw() {
  game_flow.draw_offered = true;
  if (display_settings.xboard_mode) {
    EmitMessage(kShowAlways, "offer draw\n");
  } else {
    EmitMessage(kShowGeneral, "\nI offer a draw.\n\n");
    SoundAlarm();
    Speak("Drawoffer");
  }
}

void Resign() {
  constexpr int kLostGame = -300;
  last_search.game_learn_value = kLostGame;
  StoreBookLearning();
  if (display_settings.xboard_mode) EmitMessage(kShowAlways, "resign\n");
  SoundAlarm();
  Speak("Resign");
  const bool white = game_state.wtm == kWhite;
  EmitMessage(kShowAlways, white ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
  pgn_tags.result_text = white ? "0-1" : "1-0";
  game_flow.draw_offered = false;
}

}  // namespace

void SaveNewGameDefaults() {
  turn.new_game_pending = false;
  saved_settings = per_game;
  KeepSkillForEveryGame();
}

void BeginNewGame() {
  turn.new_game_pending = false;
  if (per_game.learn_enabled && last_search.moves_since_book) {
    last_search.game_learn_value = LearnValueOfScore(last_search.last_search_score);
    StoreBookLearning();
  }
  if (display_settings.xboard_mode) {
    Print("tellicsnoalias set 1 Veskar v%s (%d cpus)\n", version_text, SearchThreadCount());
  }
  ForgetFinishedGame();
  SetGamePosition(StandardBoard());
  game_state.full_move_number = game_files.first_move_number = 1;
  BeginHistory();
  ClearHashTables();
  ResetClocks();
  ClearInterfaceLimits();
  StartGameFiles();
  ResetCounters();
  RestoreSettings(saved_settings);
}

void ConsiderConcession(int score) {
  const bool drawish_material = DrawishMaterial(score);
  bool resigning = false;
  if (OpponentHasTime()) {
    if (per_game.resign_threshold) {
      game_flow.resign_streak = IsLost(score) ? game_flow.resign_streak + 1 : 0;
      resigning = game_flow.resign_streak >= per_game.resign_moves;
    }
    if (!IsDrawish(score)) {
      game_flow.draw_streak = 0;
    } else if (++game_flow.draw_streak >= per_game.draw_offer_moves) {
      game_flow.draw_streak = 0;
      if (interface_settings.offer_draws) OfferDraw();
      return;
    }
  }
  if (resigning) {
    Resign();
  } else if (interface_settings.offer_draws && drawish_material) {
    OfferDraw();
  } else {
    game_flow.draw_offered = false;
  }
}
