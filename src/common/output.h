// Everything that the program says goes through here.
#pragma once

#include <string>

#include "common/file.h"

// The classes of message: the bits of display_mask.
enum MessageClass : int {
  kShowTime = 1,
  kShowChanges = 2,
  kShowVariation = 4,
  kShowStats = 8,
  kShowExtendedStats = 16,
  kShowMoves = 32,
  kShowMoveNumbers = 64,
  kShowGeneral = 128,
  kShowNodes = 256,
  kShowPlyOne = 512,
  kShowAlways = 4095,
};

// Whether a routine that reads a text says what is wrong with it.
enum class Report { kSilent, kErrors };

// The log of this run. One for the process: everything that prints may write to it, and
// print_lock keeps the threads' lines whole.
inline File log_stream;

bool IsShown(int mask);

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

// To the log, and to standard output if a class in `mask` is shown.
[[gnu::format(printf, 2, 3)]] void EmitMessage(int mask, const char* format, ...);

// To standard output alone.
[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...);

// To the log alone.
[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...);
