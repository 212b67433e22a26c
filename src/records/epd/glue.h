// The EPD command words, which the command processor tests before its own table.
#pragma once

#include "common/block.h"
#include "records/epd/words.h"

// Prepares the EPD words; start-up calls it once.
void EGStartup();

// Whether the first word of command_line is one of the EPD words.
bool EGIsGlueCommand();

// Runs the EPD command in command_line, on the game of the root block. False when it failed; it
// has then said why, and ended with the fault line that names the command.
bool EGDispatch(SmpBlock& block);
