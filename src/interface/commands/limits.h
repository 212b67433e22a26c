// The limits that replace the clock for a search: a fixed time, depth or node count.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult SearchTimeCommand(SmpBlock& block);   // "st"
CommandResult SearchDepthCommand(SmpBlock& block);  // "sd", "depth"
CommandResult SearchNodesCommand(SmpBlock& block);  // "sn"
