// Reading games from PGN files, and annotating them.
#pragma once

#include "common/command.h"

CommandResult AnnotateCommand(const Words& words);  // "annotate", "annotateh", "annotatet"
CommandResult ReadCommand(const Words& words);      // "read", "reada"
