// How the engine searches, with the defaults: the choices that are not terms of a personality, the
// threads, what a search prints, and the choices of one game, which the search reports under and
// the book and the main loop read too. Only the main thread writes them; those that helper threads
// read during a search are Shared.
#pragma once

#include <algorithm>
#include <string>

#include "common/move.h"
#include "common/shared.h"

// What an opponent may change for one game: the player lists and "computer". A new game puts back
// what was in force before the first one.
struct PerGameSettings {
  int book_choice_width = 5;
  Shared<int> commentary_level = 0;
  Shared<int> channel_number = 0;
  int resign_threshold = 9;  // pawns; 0 never resigns
  int resign_moves = 5;
  int draw_offer_moves = 5;
  bool learn_enabled = true;
  bool accept_draws = true;
};

// Constant-initialised, so that a copy taken at start-up sees the defaults.
constinit inline PerGameSettings per_game;

constexpr int kDefaultTestExitCount = 99;

struct SearchSettings {
  bool ponder_enabled = true;
  bool swindle_mode = true;
  MoveWord search_only_move = kNoMove;
  int test_exit_count = kDefaultTestExitCount;
  int trace_level = 0;
  int tablebase_max_men = 0;

  // Threads
  Shared<int> thread_limit = 0;  // 0 and 1 both mean the main thread alone
  Shared<int> split_group_size = 4;
  Shared<int> split_min_nodes = 2000;
  Shared<bool> root_split_enabled = true;
  bool stop_idle_helpers = true;

  // What a search prints
  Shared<int> output_node_threshold = 200'000;
  Shared<bool> post_enabled = false;
  std::string channel_title;  // under print_lock
};

inline SearchSettings search_settings;

inline int SearchThreadCount() { return std::max(search_settings.thread_limit.Load(), 1); }

constexpr int kCommentaryWhisper = 16;  // added to commentary_level
