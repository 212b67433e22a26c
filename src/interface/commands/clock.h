// The clocks and the time control.
#pragma once

#include "common/clock.h"
#include "common/command.h"

// The longest time that a control, clock or search limit may hold: a thousand hours, far beyond any
// game and far from an overflow of the centiseconds.
constexpr int kLongestMinutes = 60'000;
constexpr int kLongestSeconds = kLongestMinutes * 60;
constexpr int kLongestCentiseconds = kLongestSeconds * kSecond;

CommandResult LevelCommand(const Words& words);     // "level"
CommandResult TimeCommand(const Words& words);      // "time": a clock for xboard, else the control
CommandResult OtimeCommand(const Words& words);     // "otime"
CommandResult TimeleftCommand(const Words& words);  // "timeleft"
CommandResult SettcCommand(const Words& words);     // "settc"
CommandResult ClockCommand();                       // "clock"
CommandResult FlagCommand(const Words& words);      // "flag"
CommandResult OperatorCommand(const Words& words);  // "operator"
CommandResult SurplusCommand(const Words& words);   // "surplus"
CommandResult TimebookCommand(const Words& words);  // "timebook"
CommandResult UsageCommand(const Words& words);     // "usage"
CommandResult TimeTestCommand();                    // "tt"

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
