#include "interface/commands/book.h"

#include "common/output.h"

namespace {

CommandResult NotYet() {
  Print("This command is not yet implemented.\n");
  return CommandResult::kDone;
}

}  // namespace

CommandResult BookOptionsCommand(SmpBlock&) { return NotYet(); }
CommandResult BookCreateCommand(SmpBlock&) { return NotYet(); }
CommandResult BookWeightsCommand(SmpBlock&) { return NotYet(); }
CommandResult ModeCommand(SmpBlock&) { return NotYet(); }
CommandResult LearnCommand(SmpBlock&) { return NotYet(); }
