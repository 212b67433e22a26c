/*
 * Gives tests a scratch folder that lives as long as its TempDir object, and reads the project's
 * test data from the source tree. Reading throws on failure, so a test does not go on with empty
 * data.
 */
#include "support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() : path_(fs::temp_directory_path() / "veskar-XXXXXX") {
  // mkdtemp overwrites the six X characters in place, so path_ turns from the pattern into the
  // real name.
  if (!mkdtemp(path_.data())) throw std::runtime_error("cannot create " + path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw, as a destructor must not.
  fs::remove_all(path_, ignored);
}

bool TempDir::Has(const std::string& name) const { return fs::exists(Path(name)); }

std::string TempDir::Read(const std::string& name) const { return ReadFile(Path(name)); }

void TempDir::Write(const std::string& name, const std::string& content) const {
  fs::create_directories(fs::path(Path(name)).parent_path());
  std::ofstream(Path(name), std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string SourcePath(const std::string& name) { return VESKAR_SOURCE_DIR "/" + name; }

std::string DataPath(const std::string& name) { return SourcePath("tests/data/" + name); }

std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream text(ReadFile(DataPath(name)));
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    rows.emplace_back();
    // Empty cells between tabs are kept, but a tab at the end of a line adds no cell.
    for (std::string cell; std::getline(cells, cell, '\t');) rows.back().push_back(cell);
  }
  if (rows.empty()) throw std::runtime_error(name + " has no rows");
  return rows;
}
