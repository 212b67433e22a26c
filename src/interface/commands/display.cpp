#include "interface/commands/display.h"

CommandResult DisplayCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult InfoCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult HelpCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult ScoreCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult OutputCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult LineLengthCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult ShowCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SpeechCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult AlarmCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult TagsCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult HistoryCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult LogCommand(SmpBlock&) { return CommandResult::kDone; }
