// The command processor, for commands that run a line of their own making.
#pragma once

#include "common/block.h"
#include "common/command.h"

// Splits command_line into arg_words and runs the command.
CommandResult ExecuteCommand(SmpBlock& block);
