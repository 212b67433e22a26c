// A folder of the target's own, for the files that the code under test reads and writes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// Removed at exit, so it outlives every other static object.
inline const std::string& ScratchFolder() {
  static const std::string* const folder = [] {
    auto* const pattern =
        new std::string((std::filesystem::temp_directory_path() / "veskar-fuzz-XXXXXX").string());
    if (!mkdtemp(pattern->data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    return pattern;
  }();
  return *folder;
}

inline std::string ScratchPath(std::string_view name) {
  return ScratchFolder() + "/" + std::string(name);
}

inline void WriteScratchFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadScratchFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}
