// Running one command handler on a line, as the command processor would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/block.h"
#include "common/command.h"
#include "common/text.h"
#include "common/words.h"

using Handler = CommandResult (*)(SmpBlock&);

inline CommandResult RunCommand(Handler handler, const std::string& line) {
  command_line = line;
  arg_words = SplitArguments(line, CountCharacter(line, '/') >= 7 ? " \t;=" : " \t;=/");
  return handler(root_block);
}

// The same, with what it printed on standard output.
inline std::string RunCommandOutput(Handler handler, const std::string& line) {
  testing::internal::CaptureStdout();
  RunCommand(handler, line);
  return testing::internal::GetCapturedStdout();
}
