// Files that close themselves.
#pragma once

#include <cstdio>
#include <memory>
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

// Whether both streams are open on one file, under whatever names.
bool IsSameFile(std::FILE* first, std::FILE* second);

// The name with the extension appended, unless it holds the extension already.
std::string WithExtension(std::string name, std::string_view extension);
