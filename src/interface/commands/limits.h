// The limits that replace the clock for a search: a fixed time, depth or node count.
#pragma once

#include "common/command.h"

CommandResult SearchTimeCommand(const Words& words);   // "st"
CommandResult SearchDepthCommand(const Words& words);  // "sd", "depth"
CommandResult SearchNodesCommand(const Words& words);  // "sn"
