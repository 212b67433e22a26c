// The one way a line is run, whether typed, read from a file or met during a search.
#pragma once

#include <string_view>

#include "common/block.h"
#include "common/command.h"

// Splits the line into its words and runs its command, as if it had been typed. An empty line, or
// one whose first word begins with '#', is done without a command. The line is copied first, so it
// may be one that the command itself replaces, such as the pending line.
CommandResult RunCommandLine(SmpBlock& block, std::string_view line);
