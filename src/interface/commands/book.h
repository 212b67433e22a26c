// The book, book creation, the book weights, the playing modes and learning.
#pragma once

#include "common/command.h"

// "book", and any line whose second word is "create": the book's own words say what they do.
CommandResult BookWordsCommand(const Words& words);
CommandResult BookWeightsCommand(const Words& words);  // "bookw"
CommandResult ModeCommand(const Words& words);         // "mode"
CommandResult LearnCommand(const Words& words);        // "learn"
