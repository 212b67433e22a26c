#include "interface/commands/personality.h"

CommandResult PersonalityCommand(SmpBlock&) { return CommandResult::kDone; }
