#include "interface/commands/records.h"

#include "common/output.h"

namespace {

CommandResult NotYet() {
  Print("This command is not yet implemented.\n");
  return CommandResult::kDone;
}

}  // namespace

CommandResult AnnotateCommand(SmpBlock&) { return NotYet(); }
CommandResult ReadCommand(SmpBlock&) { return NotYet(); }
