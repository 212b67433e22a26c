// The hash tables, the threads, and the search and play settings.
#pragma once

#include <cstdint>

#include "common/command.h"

CommandResult HashCommand(const Words& words);           // "hash"
CommandResult PathHashCommand(const Words& words);       // "phash"
CommandResult PawnHashCommand(const Words& words);       // "hashp"
CommandResult AdaptiveCommand(const Words& words);       // "adaptive"
CommandResult ThreadsCommand(const Words& words);        // "smpmt", "mt", "cores"
CommandResult SmpGroupCommand(const Words& words);       // "smpgroup"
CommandResult SmpNiceCommand(const Words& words);        // "smpnice"
CommandResult SmpRootCommand(const Words& words);        // "smproot"
CommandResult SmpSplitNodesCommand(const Words& words);  // "smpsn"
CommandResult NoiseCommand(const Words& words);          // "noise"
CommandResult SkillCommand(const Words& words);          // "skill"
CommandResult SwindleCommand(const Words& words);        // "swindle"
CommandResult ScaleCommand();                            // "scale"
CommandResult TraceCommand(const Words& words);          // "trace"
CommandResult BatchCommand(const Words& words);          // "batch"

// What "hash <bytes>" and "hashp <bytes>" do with the size: the command words are for a line, these
// for a command that sizes the tables itself. Refused while a search runs.
CommandResult SetHashSize(std::int64_t bytes);
CommandResult SetPawnHashSize(std::int64_t bytes);

// A new game gives back what "skill" changed in the game before: the level, and each search
// setting that it scaled down and that nothing has changed since. A skill given at start-up holds
// for every game. A skill set as a personality term is no change of this kind, and stays.
void EndOneGameSkill();
void KeepSkillForEveryGame();
