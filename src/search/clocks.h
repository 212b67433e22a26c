// The time control and the two clocks. Only the main thread writes them.
#pragma once

#include "common/clock.h"
#include "common/shared.h"
#include "common/types.h"

enum class SuddenDeath { kNever, kNow, kAfterControl };

constexpr int kSuddenDeathMoves = 1000;  // the move count that stands for the rest of the game

struct TimeControl {
  int control_moves = 60;
  int control_time = 30 * kMinute;
  int later_control_moves = 30;
  int later_control_time = 15 * kMinute;
  int time_increment = 0;
  SuddenDeath sudden_death_state = SuddenDeath::kNever;
  int reserve_seconds = 0;  // centiseconds kept back for every move
  int surplus_time = 0;
  int time_usage_percent = 0;
  int timebook_factor = 0;  // percent more time just after the book ...
  int timebook_span = 0;    // ... for this many moves
  bool tournament_mode = false;
  bool computer_opponent = false;
};

inline TimeControl time_control;

struct Clocks {
  BySide<Shared<int>> clock_remaining = {30 * kMinute, 30 * kMinute};
  BySide<int> moves_to_control = {60, 60};
};

inline Clocks clocks;

// Both clocks at the start of the time control.
void StartClocks();

// The moves left to the control as at its start, for a game replayed from its first move; the
// clocks keep their times.
void RestartMoveCounts();

// Takes a move's time off the side's clock, and adds what the time control gives.
void ChargeMoveTime(Centiseconds used, Side side);
