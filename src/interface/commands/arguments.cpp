#include "interface/commands/arguments.h"

#include <algorithm>
#include <bit>

#include "common/output.h"
#include "common/text.h"

CommandResult PrintUsage(std::string_view form) {
  Print("usage:  %.*s\n", int(form.size()), form.data());
  return CommandResult::kDone;
}

std::optional<std::int64_t> NumberInRange(const std::string& word, std::int64_t least,
                                          std::int64_t most, std::string_view what) {
  const std::int64_t number = ParseInteger(word);
  if (number >= least && number <= most) return number;
  EmitMessage(kShowAlways, "ERROR.  %.*s must be from %lld to %lld.\n", int(what.size()),
              what.data(), static_cast<long long>(least), static_cast<long long>(most));
  return std::nullopt;
}

std::optional<int> IntInRange(const std::string& word, int least, int most, std::string_view what) {
  const auto number = NumberInRange(word, least, most, what);
  return number ? std::optional<int>(int(*number)) : std::nullopt;
}

std::optional<std::int64_t> SizeArgument(const std::string& word) {
  const std::optional<std::int64_t> size = ParseSizeArgument(word);
  if (!size)
    EmitMessage(kShowAlways, "ERROR.  %s is no size that this engine can use.\n", word.c_str());
  return size;
}

std::int64_t PowerOfTwoAtMost(std::int64_t value) {
  return std::int64_t(std::bit_floor(static_cast<std::uint64_t>(std::max<std::int64_t>(value, 1))));
}
