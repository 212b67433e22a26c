// The personality: every evaluation and search term by number, and the files that hold them.
#pragma once

#include <string>

#include "common/block.h"
#include "common/command.h"

CommandResult PersonalityCommand(SmpBlock& block, const Words& words);  // "personality"

// What "personality load <file>" does: the lines of the file are run as commands.
void LoadPersonality(SmpBlock& block, const std::string& file_name);
