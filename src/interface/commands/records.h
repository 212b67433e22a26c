// Reading games from PGN files, and annotating them.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult AnnotateCommand(SmpBlock& block);  // "annotate", "annotateh", "annotatet"
CommandResult ReadCommand(SmpBlock& block);      // "read", "reada"
