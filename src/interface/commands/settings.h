// The hash tables, the threads, and the search and play settings.
#pragma once

#include <cstdint>

#include "common/block.h"
#include "common/command.h"

CommandResult HashCommand(SmpBlock& block);           // "hash"
CommandResult PathHashCommand(SmpBlock& block);       // "phash"
CommandResult PawnHashCommand(SmpBlock& block);       // "hashp"
CommandResult AdaptiveCommand(SmpBlock& block);       // "adaptive"
CommandResult ThreadsCommand(SmpBlock& block);        // "smpmt", "mt", "cores"
CommandResult SmpGroupCommand(SmpBlock& block);       // "smpgroup"
CommandResult SmpNiceCommand(SmpBlock& block);        // "smpnice"
CommandResult SmpRootCommand(SmpBlock& block);        // "smproot"
CommandResult SmpSplitNodesCommand(SmpBlock& block);  // "smpsn"
CommandResult NoiseCommand(SmpBlock& block);          // "noise"
CommandResult SkillCommand(SmpBlock& block);          // "skill"
CommandResult SwindleCommand(SmpBlock& block);        // "swindle"
CommandResult ScaleCommand(SmpBlock& block);          // "scale"
CommandResult TraceCommand(SmpBlock& block);          // "trace"
CommandResult BatchCommand(SmpBlock& block);          // "batch"

// What "hash <bytes>" and "hashp <bytes>" do with the size: the command words are for a line, these
// for a command that sizes the tables itself. Refused while a search runs.
CommandResult SetHashSize(std::int64_t bytes);
CommandResult SetPawnHashSize(std::int64_t bytes);

// A new game gives back what "skill" changed in the game before: the level, and each search
// setting that it scaled down and that nothing has changed since. A skill given at start-up holds
// for every game. A skill set as a personality term is no change of this kind, and stays.
void EndOneGameSkill();
void KeepSkillForEveryGame();
