// The measurements: the generator's speed, counts of leaf moves, the benchmark, and the test
// suites.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult PerfCommand(SmpBlock& block);            // "perf"
CommandResult PerftCommand(SmpBlock& block);           // "perft"
CommandResult BenchCommand(SmpBlock& block);           // "bench" and its numbered forms
CommandResult EvaluationTestCommand(SmpBlock& block);  // "evtest"
CommandResult TestCommand(SmpBlock& block);            // "test"
