// Files that close themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct FileCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};

using File = std::unique_ptr<std::FILE, FileCloser>;

// As fopen, but a directory does not open and no started program inherits the file.
File OpenFile(const std::string& path, const char* mode);

// Closes a file that was written, and tells whether every byte reached it.
[[nodiscard]] bool CloseFile(File file);

// Fills `bytes` from this offset on, and answers how many there were: fewer at the end of the file,
// and nothing after an error.
std::optional<std::size_t> ReadAt(std::FILE* stream, std::uint64_t offset,
                                  std::span<std::uint8_t> bytes);

// Whether both streams are open on one file, under whatever names.
bool IsSameFile(std::FILE* first, std::FILE* second);

// Whether the path leads, under whatever name or link, to the file open as the stream.
bool NamesFile(const std::string& path, std::FILE* stream);

// The name with the extension appended, unless it holds the extension already.
std::string WithExtension(std::string name, std::string_view extension);
