// Cutting a line into words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxWordLength = 127;
constexpr std::size_t kMaxWords = 512;

// The words of a line. A word beyond the last reads as empty.
struct Words {
  std::vector<std::string> list;

  int size() const { return int(list.size()); }
  bool empty() const { return list.empty(); }
  const std::string& operator[](int index) const;

  // The words from this one on.
  Words From(int index) const;
};

// The first kMaxWords words between runs of separators. A line with an over-long word is refused
// with a message, and has no words.
Words SplitArguments(std::string_view line, std::string_view separators);
