// The personality: every evaluation and search term by number, and the files that hold them.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult PersonalityCommand(SmpBlock& block, const Words& words);  // "personality"
