// What the engine shows, and what it shows on request.
#pragma once

#include "common/command.h"

CommandResult DisplayCommand(const Words& words);     // "display"
CommandResult InfoCommand();                          // "info"
CommandResult HelpCommand(const Words& words);        // "help"
CommandResult ScoreCommand();                         // "score"
CommandResult OutputCommand(const Words& words);      // "output"
CommandResult LineLengthCommand(const Words& words);  // "linelength"
CommandResult ShowCommand(const Words& words);        // "show"
CommandResult SpeechCommand(const Words& words);      // "speech"
CommandResult AlarmCommand(const Words& words);       // "alarm"
CommandResult TagsCommand();                          // "tags"
CommandResult HistoryCommand();                       // "history"
CommandResult LogCommand(const Words& words);         // "log"
