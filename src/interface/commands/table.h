// The command processor: one ordered table of command words, read by one loop.
#pragma once

#include <string_view>
#include <vector>

#include "common/block.h"
#include "common/command.h"
#include "interface/commands/execute.h"

// Runs the command whose words are in arg_words already.
CommandResult DispatchCommand(SmpBlock& block);

// Whether the typed word is the command word or a leading part of it.
bool MatchCommandWord(std::string_view command, std::string_view typed);

// Puts the line into command_line and runs it, as if it had been typed.
CommandResult RunCommandLine(SmpBlock& block, std::string_view line);

// The separators of an ordinary command line, or of one that holds a FEN position or a file name
// for a command that reads it from these words, whose '/' stay inside its words.
std::string_view CommandSeparators(std::string_view line);

// Whether a search of any kind is running, so that a command must not change what it searches.
bool SearchInProgress();

// The words of the command table, in its order; the set-up line, which has no word, is left out.
std::vector<std::string_view> CommandWords();
