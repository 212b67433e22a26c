// The hash tables, the threads, the search and play settings, and the measurements.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult HashCommand(SmpBlock& block);            // "hash"
CommandResult PathHashCommand(SmpBlock& block);        // "phash"
CommandResult PawnHashCommand(SmpBlock& block);        // "hashp"
CommandResult AdaptiveCommand(SmpBlock& block);        // "adaptive"
CommandResult ThreadsCommand(SmpBlock& block);         // "smpmt", "mt", "cores"
CommandResult SmpGroupCommand(SmpBlock& block);        // "smpgroup"
CommandResult SmpNiceCommand(SmpBlock& block);         // "smpnice"
CommandResult SmpRootCommand(SmpBlock& block);         // "smproot"
CommandResult SmpSplitNodesCommand(SmpBlock& block);   // "smpsn"
CommandResult NoiseCommand(SmpBlock& block);           // "noise"
CommandResult SkillCommand(SmpBlock& block);           // "skill"
CommandResult SwindleCommand(SmpBlock& block);         // "swindle"
CommandResult ScaleCommand(SmpBlock& block);           // "scale"
CommandResult TraceCommand(SmpBlock& block);           // "trace"
CommandResult BatchCommand(SmpBlock& block);           // "batch"
CommandResult PerfCommand(SmpBlock& block);            // "perf"
CommandResult PerftCommand(SmpBlock& block);           // "perft"
CommandResult BenchCommand(SmpBlock& block);           // "bench" and its numbered forms
CommandResult EvaluationTestCommand(SmpBlock& block);  // "evtest"
CommandResult TestCommand(SmpBlock& block);            // "test"

// Gives the skill the level again; back at full skill, the search settings that "skill" scaled
// down are as they were before.
void RestoreSkill(int level);
