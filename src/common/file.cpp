/*
 * Adds to stdio the checks it leaves out, mostly by asking the descriptor beneath a stream what
 * was really opened.
 */
#include "common/file.h"

#include <sys/stat.h>

File OpenFile(const std::string& path, const char* mode) {
  const std::string close_on_exec = std::string(mode) + 'e';
  File file(std::fopen(path.c_str(), close_on_exec.c_str()));
  struct stat status;
  // fopen can open a directory for reading, and only the reads then fail; returning nullptr here
  // also closes it.
  if (file && fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) return nullptr;
  return file;
}

bool CloseFile(File file) {
  // Read before fclose ends the stream. fclose can still fail by itself, when it flushes the last
  // bytes.
  const bool intact = !std::ferror(file.get());
  return std::fclose(file.release()) == 0 && intact;
}

std::optional<std::size_t> ReadAt(std::FILE* stream, std::uint64_t offset,
                                  std::span<std::uint8_t> bytes) {
  std::clearerr(stream);
  if (fseeko(stream, off_t(offset), SEEK_SET) != 0) return std::nullopt;
  const std::size_t count = std::fread(bytes.data(), 1, bytes.size(), stream);
  if (std::ferror(stream)) return std::nullopt;
  return count;
}

bool IsSameFile(std::FILE* first, std::FILE* second) {
  struct stat a, b;
  // An inode number is unique only within its device.
  return fstat(fileno(first), &a) == 0 && fstat(fileno(second), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool NamesFile(const std::string& path, std::FILE* stream) {
  struct stat named, open;
  return stat(path.c_str(), &named) == 0 && fstat(fileno(stream), &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::string WithExtension(std::string name, std::string_view extension) {
  // The extension counts wherever it stands: given ".pgn", "a.pgn.old" stays unchanged.
  if (name.find(extension) == std::string::npos) name += extension;
  return name;
}
