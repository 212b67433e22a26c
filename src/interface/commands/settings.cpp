#include "interface/commands/settings.h"

CommandResult HashCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult PathHashCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult PawnHashCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult AdaptiveCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult ThreadsCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SmpGroupCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SmpNiceCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SmpRootCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SmpSplitNodesCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult NoiseCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SkillCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult SwindleCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult ScaleCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult TraceCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult BatchCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult PerfCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult PerftCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult BenchCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult EvaluationTestCommand(SmpBlock&) { return CommandResult::kDone; }
CommandResult TestCommand(SmpBlock&) { return CommandResult::kDone; }
