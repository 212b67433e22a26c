// What the engine shows, and what it shows on request.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult DisplayCommand(SmpBlock& block);     // "display"
CommandResult InfoCommand(SmpBlock& block);        // "info"
CommandResult HelpCommand(SmpBlock& block);        // "help"
CommandResult ScoreCommand(SmpBlock& block);       // "score"
CommandResult OutputCommand(SmpBlock& block);      // "output"
CommandResult LineLengthCommand(SmpBlock& block);  // "linelength"
CommandResult ShowCommand(SmpBlock& block);        // "show"
CommandResult SpeechCommand(SmpBlock& block);      // "speech"
CommandResult AlarmCommand(SmpBlock& block);       // "alarm"
CommandResult TagsCommand(SmpBlock& block);        // "tags"
CommandResult HistoryCommand(SmpBlock& block);     // "history"
CommandResult LogCommand(SmpBlock& block);         // "log"
