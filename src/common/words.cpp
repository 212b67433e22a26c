/*
 * Cuts a line into words, which can then be read past their end but not at a negative index.
 */
#include "common/words.h"

#include <algorithm>

#include "common/output.h"

const std::string& Words::operator[](int index) const {
  static const std::string kMissing;
  return index < size() ? list[index] : kMissing;
}

Words Words::From(int index) const {
  return {{list.begin() + std::min(index, size()), list.end()}};
}

Words SplitArguments(std::string_view line, std::string_view separators) {
  Words words;
  std::size_t start = line.find_first_not_of(separators);
  while (start != std::string_view::npos && words.list.size() < kMaxWords) {
    // The last word may have no separator after it: npos is cut to the line's size, so the length
    // test does not refuse it.
    const std::size_t end = std::min(line.find_first_of(separators, start), line.size());
    if (end - start > kMaxWordLength) {
      EmitMessage(kShowAlways, "ERROR.  word longer than %zu characters, line ignored.\n",
                  kMaxWordLength);
      return {};
    }
    words.list.emplace_back(line.substr(start, end - start));
    start = line.find_first_not_of(separators, end);
  }
  return words;
}
