// Files for tests: scratch folders and the data that comes with the project.
#pragma once

#include <string>
#include <vector>

// An empty folder that goes away with all that is in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  bool Has(const std::string& name) const;
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

std::string SourcePath(const std::string& name);
std::string DataPath(const std::string& name);  // under tests/data

// The rows of a tab-separated file under tests/data, without the lines that begin with '#'.
std::vector<std::vector<std::string>> ReadTable(const std::string& name);
