// The book, book creation, the book weights, the playing modes and learning.
#pragma once

#include "common/command.h"

CommandResult BookOptionsCommand(std::string_view line);  // "book"
CommandResult BookCreateCommand(std::string_view line);   // any line whose second word is "create"
CommandResult BookWeightsCommand(const Words& words);     // "bookw"
CommandResult ModeCommand(const Words& words);            // "mode"
CommandResult LearnCommand(const Words& words);           // "learn"
