// What the tables cannot be set up without. Once they are set up, no failure ends the program.
#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "common/output.h"
#include "common/threads.h"

[[noreturn]] inline void TablebaseFail(const std::string& message) {
  Print("%s", message.c_str());
  StopThreadsAndExit(EXIT_FAILURE);
}

// Null if there is no memory.
template <typename T>
std::unique_ptr<T[]> TryAllocate(std::size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// Never null.
template <typename T>
std::unique_ptr<T[]> TablebaseAlloc(std::size_t count) {
  std::unique_ptr<T[]> array = TryAllocate<T>(count);
  if (array) return array;
  TablebaseFail(Format("*** Cannot allocate %d bytes of memory\n", int(count * sizeof(T))));
}
