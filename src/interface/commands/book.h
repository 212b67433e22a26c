// The book, book creation, the book weights, the playing modes and learning.
#pragma once

#include "common/command.h"

CommandResult BookOptionsCommand(const Words& words);  // "book"
CommandResult BookCreateCommand(const Words& words);   // any line whose second word is "create"
CommandResult BookWeightsCommand(const Words& words);  // "bookw"
CommandResult ModeCommand(const Words& words);         // "mode"
CommandResult LearnCommand(const Words& words);        // "learn"
