// Limits fixed at compile time that records and buffers of several floors are sized by.
#pragma once

#include <cstddef>

constexpr int kMaxThreads = 16;
constexpr std::size_t kMaxPathLength = 127;  // of a directory or file name the user gives
