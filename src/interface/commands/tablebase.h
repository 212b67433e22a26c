// The endgame tables, their cache, and the book, log and table directories.
#pragma once

#include "common/command.h"

CommandResult EgtbCommand(const Words& words);     // "egtb"
CommandResult CacheCommand(const Words& words);    // "cache"
CommandResult PathCommand(std::string_view line);  // "logpath", "bookpath", "tbpath"
