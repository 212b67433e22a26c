// The settings, with their defaults. Only the main thread writes them; those that other threads
// read during a search are Shared, and a change takes effect when a thread next reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/clock.h"
#include "common/move.h"
#include "common/shared.h"

inline constexpr const char* version_text = "23.5 ZK";

// Time control

enum class SuddenDeath { kNever, kNow, kAfterControl };

constexpr int kSuddenDeathMoves = 1000;  // the move count that stands for the rest of the game

inline int control_moves = 60;
inline int control_time = 30 * kMinute;
inline int later_control_moves = 30;
inline int later_control_time = 15 * kMinute;
inline int time_increment = 0;
inline SuddenDeath sudden_death_state = SuddenDeath::kNever;
inline int reserve_seconds = 0;  // centiseconds kept back for every move
inline int surplus_time = 0;
inline int time_usage_percent = 0;
inline int timebook_factor = 0;  // percent more time just after the book ...
inline int timebook_span = 0;    // ... for this many moves
inline bool tournament_mode = false;
inline bool computer_opponent = false;
inline bool flag_enabled = false;

// Limits that replace the clock; 0 is none

inline Shared<int> fixed_search_time = 0;
inline int fixed_search_depth = 0;
inline std::int64_t fixed_search_nodes = 0;

// Search

constexpr int kFullSkill = 100;
constexpr int kDefaultTestExitCount = 99;

inline bool ponder_enabled = true;
inline Shared<int> null_reduction = 3;
inline Shared<int> check_extension_plies = 1;
inline Shared<int> early_reduction = 1;
inline Shared<int> late_reduction = 2;
inline Shared<int> reduction_min_distance = 1;
inline Shared<int> prune_depth = 5;
inline std::array<Shared<int>, 8> prune_margin = {0, 120, 120, 310, 310, 400, 400, 500};
inline Shared<int> skill_level = kFullSkill;
inline Shared<int> engine_draw_value = 1;
inline bool swindle_mode = true;
inline MoveWord search_only_move = kNoMove;
inline int test_exit_count = kDefaultTestExitCount;
inline int trace_level = 0;
inline bool batch_mode = false;

// Threads

constexpr int kMaxThreads = 16;

inline Shared<int> thread_limit = 0;  // 0 and 1 both mean the main thread alone
inline Shared<int> split_group_size = 4;
inline Shared<int> split_min_nodes = 2000;
inline Shared<bool> root_split_enabled = true;
inline bool stop_idle_helpers = true;

inline int SearchThreadCount() { return std::max(thread_limit.Load(), 1); }

// Table sizes chosen by the time control; the sizes in force are kept with the tables

inline int adaptive_nps = 0;
inline std::uint64_t adaptive_hash_min = 0;
inline std::uint64_t adaptive_hash_max = 0;
inline std::uint64_t adaptive_pawn_hash_min = 0;
inline std::uint64_t adaptive_pawn_hash_max = 0;

// Book and learning

inline int book_choice_width = 5;
inline int book_random = 1;
inline int book_trigger = 20;
inline std::uint32_t book_accept_mask = ~3u;
inline std::uint32_t book_reject_mask = 3;
inline float bookw_frequency = 1.0f;
inline float bookw_evaluation = 0.1f;
inline float bookw_learned = 1.0f;
inline bool learn_enabled = true;
inline bool show_book_stats = false;
inline int own_rating = 2500;
inline int opponent_rating = 2500;

// Draws and resignation

inline bool accept_draws = true;
inline bool offer_draws = true;
inline int draw_offer_moves = 5;
inline int resign_threshold = 9;  // pawns; 0 never resigns
inline int resign_moves = 5;

// Display and interface

inline Shared<int> display_mask = 0xcff;
inline Shared<int> output_node_threshold = 200'000;
inline Shared<int> line_length = 80;
inline Shared<bool> long_notation = false;
inline char alarm_char = '\a';
inline bool speech_enabled = false;
inline bool xboard_mode = false;
inline bool xboard_memory_option = true;
inline bool xboard_cores_option = true;
inline Shared<bool> post_enabled = false;

constexpr int kCommentaryWhisper = 16;  // added to commentary_level

inline Shared<int> commentary_level = 0;
inline Shared<int> channel_number = 0;
inline std::string channel_title;  // under print_lock

// Directories and endgame tables

constexpr std::size_t kMaxPathLength = 127;
constexpr std::int64_t kDefaultTablebaseCacheBytes = 16 << 20;

inline std::string bookpath = ".";
inline std::string logpath = ".";
inline std::string tbpath = "./TB";
inline std::int64_t tablebase_cache_bytes = kDefaultTablebaseCacheBytes;
inline int tablebase_max_men = 0;
inline bool tablebases_ready = false;
