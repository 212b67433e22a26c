// Where the game stands, apart from the men on the board, which the root block holds. Only the
// main thread writes here.
#pragma once

#include <string>

#include "common/clock.h"
#include "common/move.h"
#include "common/settings.h"
#include "common/shared.h"

// The turn

inline Side wtm = kWhite;
inline Shared<int> full_move_number = 1;
inline std::string start_position_text;  // a FEN; empty for the standard position
inline bool game_ended = false;
inline bool moves_played = false;
inline bool force_flag = false;
inline Side own_side = kBlack;
inline Side root_side_to_move = kBlack;  // the side of the engine's last search for a move
inline MoveWord last_opponent_move = kNoMove;

// The clocks

inline BySide<Shared<int>> clock_remaining = {30 * kMinute, 30 * kMinute};
inline BySide<int> moves_to_control = {60, 60};

// What the engine is busy with

inline Shared<bool> own_search_active = false;
inline Shared<bool> ponder_search_active = false;  // also set while analysis searches
inline Shared<bool> finding_ponder_move = false;
inline Shared<bool> book_search_active = false;
inline Shared<bool> analysis_active = false;
inline Shared<bool> annotate_active = false;
inline bool quit_requested = false;

// What its last search found

inline Variation previous_variation;
inline int previous_score = 0;
inline int last_search_score = 0;  // of the last move that the engine played
inline int last_mate_score = 0;
inline BySide<int> draw_value = {0, 0};
inline MoveWord ponder_move = kNoMove;
inline std::string hint_text;
inline std::string book_text;
inline int moves_since_book = 0;
inline int predicted_count = 0;
inline int game_learn_value = 0;

// The game's tags

constexpr std::size_t kMaxTagLength = 127;

inline std::string pgn_event = "?";
inline std::string pgn_site = "?";
inline std::string pgn_date = "????.??.??";
inline std::string pgn_round = "?";
inline std::string pgn_white = "unknown";
inline std::string pgn_white_elo;
inline std::string pgn_black = std::string("Veskar ") + version_text;
inline std::string pgn_black_elo;
inline std::string result_text = "*";
