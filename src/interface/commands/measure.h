// The measurements: the generator's speed, counts of leaf moves, the benchmark, and the test
// suites.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult PerfCommand(SmpBlock& block);               // "perf"
CommandResult PerftCommand(const Words& words);           // "perft"
CommandResult BenchCommand(const Words& words);           // "bench" and its numbered forms
CommandResult EvaluationTestCommand(const Words& words);  // "evtest"
CommandResult TestCommand(const Words& words);            // "test"
