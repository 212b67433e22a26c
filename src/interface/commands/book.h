// The book, book creation, the book weights, the playing modes and learning.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult BookOptionsCommand(SmpBlock& block);  // "book"
CommandResult BookCreateCommand(SmpBlock& block);   // any line whose second word is "create"
CommandResult BookWeightsCommand(SmpBlock& block);  // "bookw"
CommandResult ModeCommand(SmpBlock& block);         // "mode"
CommandResult LearnCommand(SmpBlock& block);        // "learn"
