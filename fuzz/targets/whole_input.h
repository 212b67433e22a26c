// The input of a target that runs once a process: the file named by its argument, or standard
// input.
#pragma once

#include <iostream>
#include <iterator>
#include <string>

#include "scratch.h"

inline std::string ReadWholeInput(int argc, char** argv) {
  if (argc > 1) return ReadScratchFile(argv[1]);
  return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}
