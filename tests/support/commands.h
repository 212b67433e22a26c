// Running one command handler on a line, as the command processor would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "common/block.h"
#include "common/command.h"
#include "common/words.h"
#include "interface/commands/table.h"

// Each kind of handler is given what it takes: nothing, the words, the game's block, or the line.
inline CommandResult RunCommand(CommandResult (*handler)(), const std::string&) {
  return handler();
}

inline CommandResult RunCommand(CommandResult (*handler)(const Words&), const std::string& line) {
  return handler(CommandArguments(line));
}

inline CommandResult RunCommand(CommandResult (*handler)(SmpBlock&), const std::string&) {
  return handler(root_block);
}

inline CommandResult RunCommand(CommandResult (*handler)(SmpBlock&, const Words&),
                                const std::string& line) {
  return handler(root_block, CommandArguments(line));
}

inline CommandResult RunCommand(CommandResult (*handler)(std::string_view),
                                const std::string& line) {
  return handler(line);
}

// Any kind of handler, for tables of cases that mix them.
struct Handler {
  template <typename Kind>
  Handler(Kind handler)  // NOLINT: converts from every kind of handler
      : run([handler](const std::string& line) { return RunCommand(handler, line); }) {}
  std::function<CommandResult(const std::string&)> run;
};

inline CommandResult RunCommand(const Handler& handler, const std::string& line) {
  return handler.run(line);
}

// The same, with what it printed on standard output.
template <typename Handler>
std::string RunCommandOutput(Handler handler, const std::string& line) {
  testing::internal::CaptureStdout();
  RunCommand(handler, line);
  return testing::internal::GetCapturedStdout();
}
