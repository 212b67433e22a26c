// The clocks and the time control.
#pragma once

#include "common/block.h"
#include "common/clock.h"
#include "common/command.h"

// The longest time that a control, clock or search limit may hold: a thousand hours, far beyond any
// game and far from an overflow of the centiseconds.
constexpr int kLongestMinutes = 60'000;
constexpr int kLongestSeconds = kLongestMinutes * 60;
constexpr int kLongestCentiseconds = kLongestSeconds * kSecond;

CommandResult LevelCommand(SmpBlock& block);     // "level"
CommandResult TimeCommand(SmpBlock& block);      // "time": a clock for xboard, else the control
CommandResult OtimeCommand(SmpBlock& block);     // "otime"
CommandResult TimeleftCommand(SmpBlock& block);  // "timeleft"
CommandResult SettcCommand(SmpBlock& block);     // "settc"
CommandResult ClockCommand(SmpBlock& block);     // "clock"
CommandResult FlagCommand(SmpBlock& block);      // "flag"
CommandResult OperatorCommand(SmpBlock& block);  // "operator"
CommandResult SurplusCommand(SmpBlock& block);   // "surplus"
CommandResult TimebookCommand(SmpBlock& block);  // "timebook"
CommandResult UsageCommand(SmpBlock& block);     // "usage"
CommandResult TimeTestCommand(SmpBlock& block);  // "tt"

// What "clock" shows: the time left to each side, and the moves to its next control.
void ShowClocks();

// The units in which the time control is announced: "time" sets it in minutes and says so, "level"
// says it in seconds, and "info" adds the seconds to a control by moves.
enum class ControlUnits { kMinutes, kSeconds, kMinutesAndSeconds };

// The time control and its increment, as "time", "level" and "info" describe it.
void AnnounceTimeControl(ControlUnits units);

// An interface gives the engine's clock and the opponent's before it says which colour the engine
// plays, so the two are kept by owner and given to the colours whenever own_side is settled.
void PlaceReportedClocks();
