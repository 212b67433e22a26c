// The endgame tables, their cache, and the book, log and table directories.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult EgtbCommand(SmpBlock& block);   // "egtb"
CommandResult CacheCommand(SmpBlock& block);  // "cache"
CommandResult PathCommand(SmpBlock& block);   // "logpath", "bookpath", "tbpath"
