// The command processor: one ordered table of command words, read by one loop.
#pragma once

#include <string_view>
#include <vector>

#include "common/command.h"
#include "interface/commands/execute.h"

// What a command does when its line is typed while a search runs.
enum class DuringSearch {
  kRuns,     // also between the nodes of a running search
  kRefused,  // answered kBusy, and nothing changes
  kRestart,  // answered kRestart: the search must end before it can run
  kHandler,  // the handler knows better when it is harmless
  kStatus,   // not run: the search shows how far it has come, and the line is not echoed
};

// The words that the command of the line is given, as its handler sees them.
Words CommandArguments(std::string_view line);

// What the command of the line does during a search; kRuns for a line that has none.
DuringSearch CommandDuringSearch(std::string_view line);

// Whether the typed word is the command word or a leading part of it.
bool MatchCommandWord(std::string_view command, std::string_view typed);

// The separators of an ordinary command line, or of one that holds a FEN position or a file name
// for a command that reads it from these words, whose '/' stay inside its words.
std::string_view CommandSeparators(std::string_view line);

// The words of the command table, in its order; the set-up line, which has no word, is left out.
std::vector<std::string_view> CommandWords();
