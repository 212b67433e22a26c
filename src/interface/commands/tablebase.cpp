#include "interface/commands/tablebase.h"

#include "common/output.h"

namespace {

CommandResult NotYet() {
  Print("This command is not yet implemented.\n");
  return CommandResult::kDone;
}

}  // namespace

CommandResult EgtbCommand(SmpBlock&) { return NotYet(); }
CommandResult CacheCommand(SmpBlock&) { return NotYet(); }
CommandResult PathCommand(SmpBlock&) { return NotYet(); }
