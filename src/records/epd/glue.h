// The EPD command words, which the command processor tests before its own table.
#pragma once

#include <string_view>

#include "records/epd/words.h"

// Prepares the EPD words; start-up calls it once.
void EGStartup();

// Whether the first word of the line is one of the EPD words.
bool EGIsGlueCommand(std::string_view line);

// Runs the EPD command of the line, on the game of the root block. False when it failed; it has
// then said why, and ended with the fault line that names the command.
bool EGDispatch(std::string_view line);
