// The settings that several floors read, with their defaults. Each floor keeps the rest in a record
// of its own. Only the main thread writes them; those that other threads read during a search are
// Shared, and a change takes effect when a thread next reads it.
#pragma once

#include <cstdint>
#include <string>

#include "common/shared.h"

inline constexpr const char* version_text = "23.5 ZK";

// How the engine talks to its user.
struct DisplaySettings {
  Shared<int> display_mask = 0xcff;
  Shared<int> line_length = 80;
  Shared<bool> long_notation = false;
  bool xboard_mode = false;
  bool batch_mode = false;
};

inline DisplaySettings display_settings;

// Limits that replace the clock; 0 is none.
struct SearchLimits {
  Shared<int> fixed_search_time = 0;
  int fixed_search_depth = 0;
  std::int64_t fixed_search_nodes = 0;
};

inline SearchLimits search_limits;

// Where the engine finds its files.
struct FilePaths {
  std::string bookpath = ".";
  std::string logpath = ".";
  std::string tbpath = "./TB";
};

inline FilePaths file_paths;
