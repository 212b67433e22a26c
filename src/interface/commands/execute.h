// The command processor, for commands that run a line of their own making.
#pragma once

#include <string_view>

#include "common/block.h"
#include "common/command.h"

// Splits the line into its words and runs its command, as if it had been typed. An empty line, or
// one whose first word begins with '#', is done without a command.
CommandResult RunCommandLine(SmpBlock& block, std::string_view line);
