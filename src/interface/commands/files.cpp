#include "interface/commands/files.h"

CommandResult SaveGameCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SavePositionCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult InputCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult ExitCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult LoadCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult PgnCommand(SmpBlock&) { return CommandResult::kDone; }
