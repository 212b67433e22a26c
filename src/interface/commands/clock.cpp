#include "interface/commands/clock.h"

CommandResult LevelCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult TimeCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult OtimeCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult TimeleftCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SettcCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult ClockCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult FlagCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult OperatorCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SurplusCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult TimebookCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult UsageCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SearchTimeCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SearchDepthCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SearchNodesCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult TimeTestCommand(SmpBlock&) { return CommandResult::kDone; }
