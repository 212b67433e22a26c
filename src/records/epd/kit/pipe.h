// The slave end of a referee link: EPD records over two pipe files named from a base name, the
// referee's commands in from "<base>.pc1" and the replies out to "<base>.pc0".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/epd/kit/record.h"

// The commands of the "refcom" operation.
enum class RefereeCommand { kConclude, kDisconnect, kExecute, kFault, kInform, kRespond, kReset };

std::optional<RefereeCommand> EPDRefereeCommand(const EPDRecord& record);

// Answers one command: a reply to send, or nothing. Clearing `success` ends the link as failed.
using EPDCommCallback = std::optional<EPDRecord> (*)(const EPDRecord& command, RefereeCommand word,
                                                     bool& success);

// Signs on with the current position, then hands every command to `callback` until the referee
// disconnects; true when it did so and nothing failed. The end of the input, a line that is no
// command, a pipe that cannot be opened or written, and a failed callback end the link as failed.
bool EPDPipeSession(EPDCommCallback callback, const std::string& base_name);

// A record of the current position with the "refreq" operation.
EPDRecord EPDRefereeRequest(std::string_view request);
