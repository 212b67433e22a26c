// Games, positions and commands to and from files, and the game's tags.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult SaveGameCommand(SmpBlock& block);      // "savegame"
CommandResult SavePositionCommand(SmpBlock& block);  // "savepos"
CommandResult InputCommand(SmpBlock& block);         // "input"
CommandResult ExitCommand(SmpBlock& block);          // "exit"
CommandResult LoadCommand(SmpBlock& block);          // "load"
CommandResult PgnCommand(SmpBlock& block);           // "pgn"
