/*
 * Prints the usage line, reports unusable sizes and rounds sizes down for the command handlers.
 */
#include "interface/commands/arguments.h"

#include <algorithm>
#include <bit>

#include "common/output.h"
#include "common/text.h"

CommandResult PrintUsage(std::string_view form) {
  Print("usage:  %.*s\n", int(form.size()), form.data());
  return CommandResult::kDone;
}

std::optional<std::int64_t> SizeArgument(const std::string& word) {
  const std::optional<std::int64_t> size = ParseSizeArgument(word);
  if (!size)
    EmitMessage(kShowAlways, "ERROR.  %s is no size that this engine can use.\n", word.c_str());
  return size;
}

std::int64_t PowerOfTwoAtMost(std::int64_t value) {
  // Raising the value to 1 first keeps a negative number from turning into a huge unsigned one:
  // 1000 gives 512, -5 gives 1.
  return std::int64_t(std::bit_floor(static_cast<std::uint64_t>(std::max<std::int64_t>(value, 1))));
}
