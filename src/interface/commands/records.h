// Reading games from PGN files, and annotating them.
#pragma once

#include "common/command.h"

CommandResult AnnotateCommand(std::string_view line);  // "annotate", "annotateh", "annotatet"
CommandResult ReadCommand(std::string_view line);      // "read", "reada"
