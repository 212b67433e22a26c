// What the command handlers share: reading their words, and refusing while a search runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/command.h"
#include "common/text.h"
#include "search/request.h"

// The commands that would disturb a search are refused while one runs, the engine's own or a
// ponder search.
inline bool SearchActive() { return ThinkingOnOwnTime() || ThinkingOnOpponentsTime(); }

// Whether `typed` is the command word or a leading part of it.
constexpr bool MatchesWord(std::string_view command_word, std::string_view typed) {
  return command_word.starts_with(typed);
}

// "usage:  " and the form of the command, on a line of its own; the handler that prints it is
// done.
CommandResult PrintUsage(std::string_view form);

// A size in bytes (ParseSizeArgument); one that no table can use is reported and gives nothing.
std::optional<std::int64_t> SizeArgument(const std::string& word);

// The largest power of two not above `value`, and 1 for a value below 1: the tables hold a power
// of two of entries, and a size given in bytes is rounded down to one.
std::int64_t PowerOfTwoAtMost(std::int64_t value);
