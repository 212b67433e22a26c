#include "interface/new_game.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>

#include "board/draw.h"
#include "board/fen.h"
#include "board/game.h"
#include "book/files.h"
#include "book/learn.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/threads.h"
#include "interface/commands/settings.h"
#include "interface/game_flow.h"
#include "interface/speech.h"
#include "search/hash_tables.h"
#include "search/state.h"

namespace {

// What an opponent may change for one game: the player lists and "computer".
struct NewGameSettings {
  int book_choice_width;
  int commentary_level;
  int channel_number;
  int resign_threshold;
  int resign_moves;
  int draw_offer_moves;
  bool learn_enabled;
  bool accept_draws;
};

NewGameSettings CurrentSettings() {
  return {book_choice_width, commentary_level, channel_number, resign_threshold,
          resign_moves,      draw_offer_moves, learn_enabled,  accept_draws};
}

void RestoreSettings(const NewGameSettings& saved) {
  book_choice_width = saved.book_choice_width;
  commentary_level = saved.commentary_level;
  channel_number = saved.channel_number;
  resign_threshold = saved.resign_threshold;
  resign_moves = saved.resign_moves;
  draw_offer_moves = saved.draw_offer_moves;
  learn_enabled = saved.learn_enabled;
  accept_draws = saved.accept_draws;
  EndOneGameSkill();
}

NewGameSettings saved_settings = CurrentSettings();

void ForgetFinishedGame() {
  game_ended = false;
  moves_since_book = 0;
  game_learn_value = 0;
  ClearBookLine();
  last_search_score = 0;
  ForgetPreviousSearch();
  start_position_text.clear();
  result_text = "*";
  draw_offered = draw_offer_received = false;
  hint_text = "none";
  book_text.clear();
}

void ResetClocks() {
  book_files.first_book_stream = book_files.start_book_stream.get();
  ClearBookLine();
  force_flag = false;
  computer_opponent = false;
  draw_value = {0, 0};
  own_side = kBlack;  // until told otherwise, the engine answers the first move
  clock_remaining = {control_time, control_time};
  moves_to_control = {control_moves, control_moves};
}

// An interface sets the limits of every game afresh, and its clients count on "new" to take away
// a depth limit and a fixed time, which would otherwise hold for the games after. At the console
// the limits stay until they are changed.
void ClearInterfaceLimits() {
  if (!xboard_mode) return;
  fixed_search_depth = 0;
  fixed_search_time = 0;
}

// A game in which nothing was played keeps its files; the next one writes the next pair. A game
// read in from a file or entered in analysis has records, though the engine played no move in it.
// When the next pair cannot be made, the game goes on in the old log and with a history file of
// its own that has no name, so that the finished game keeps its record and moves can still be
// taken back.
void StartGameFiles() {
  if ((!moves_played && HistoryIsEmpty()) || !log_stream || ReplaceGameFiles()) return;
  game_files.game_stream = File(std::tmpfile());
  if (game_files.game_stream) fcntl(fileno(game_files.game_stream.get()), F_SETFD, FD_CLOEXEC);
  game_files.game_file_name.clear();  // "log off" must not remove the finished game's file
}

void ResetCounters() {
  root_block.node_count = 0;
  root_block.counters = {};
  moves_played = false;
  resign_streak = draw_streak = 0;
  time_usage_percent = 0;
  predicted_count = 0;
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
  return time_increment > kLargeIncrement || clock_remaining[Opponent(own_side)] > kEnoughTime;
}

bool IsLost(int score) {
  constexpr int kMateIsClose = 15 - kMate;
  return score < kMateIsClose || (score >= -kMateBand + 1 && score < -100 * resign_threshold);
}

bool IsDrawish(int score) {
  constexpr int kLastBookishMove = 3;
  return std::abs(std::abs(score) - std::abs(draw_value[wtm])) <= 1 &&
         moves_since_book > kLastBookishMove;
}

void OfferDraw() {
  draw_offered = true;
  if (xboard_mode) {
    EmitMessage(kShowAlways, "offer draw\n");
  } else {
    EmitMessage(kShowGeneral, "\nI offer a draw.\n\n");
    SoundAlarm();
    Speak("Drawoffer");
  }
}

void Resign() {
  constexpr int kLostGame = -300;
  game_learn_value = kLostGame;
  StoreBookLearning();
  if (xboard_mode) EmitMessage(kShowAlways, "resign\n");
  SoundAlarm();
  Speak("Resign");
  const bool white = wtm == kWhite;
  EmitMessage(kShowAlways, white ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
  result_text = white ? "0-1" : "1-0";
  draw_offered = false;
}

}  // namespace

void SaveNewGameDefaults() {
  new_game_pending = false;
  saved_settings = CurrentSettings();
  KeepSkillForEveryGame();
}

void BeginNewGame() {
  new_game_pending = false;
  if (learn_enabled && moves_since_book) {
    game_learn_value = LearnValueOfScore(last_search_score);
    StoreBookLearning();
  }
  if (xboard_mode) {
    Print("tellicsnoalias set 1 Veskar v%s (%d cpus)\n", version_text, SearchThreadCount());
  }
  ForgetFinishedGame();
  SetGamePosition(StandardBoard());
  full_move_number = game_files.first_move_number = 1;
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
    if (resign_threshold) {
      resign_streak = IsLost(score) ? resign_streak + 1 : 0;
      resigning = resign_streak >= resign_moves;
    }
    if (!IsDrawish(score)) {
      draw_streak = 0;
    } else if (++draw_streak >= draw_offer_moves) {
      draw_streak = 0;
      if (offer_draws) OfferDraw();
      return;
    }
  }
  if (resigning) {
    Resign();
  } else if (offer_draws && drawish_material) {
    OfferDraw();
  } else {
    draw_offered = false;
  }
}
