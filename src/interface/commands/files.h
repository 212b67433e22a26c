// Games, positions and commands to and from files, and the game's tags.
#pragma once

#include <cstdio>
#include <string>

#include "common/block.h"
#include "common/command.h"

CommandResult SaveGameCommand(const Words& words);               // "savegame"
CommandResult SavePositionCommand(const Words& words);           // "savepos"
CommandResult InputCommand(const Words& words);                  // "input"
CommandResult ExitCommand();                                     // "exit"
CommandResult LoadCommand(SmpBlock& block, const Words& words);  // "load"
CommandResult PgnCommand(const Words& words);                    // "pgn"

// Runs every line of the file through the command processor, up to its end or an "exit" line,
// which ends this file alone. With `comments`, the text of a line from the first "->" on is left
// out. A file that is being run already is refused with a message: it would never end.
void RunCommandLines(SmpBlock& block, std::FILE* stream, const std::string& name, bool comments);
