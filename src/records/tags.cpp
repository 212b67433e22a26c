/*
 * Finds and writes tags through one table, so a field added there needs no change here.
 */
#include "records/tags.h"

#include "common/text.h"

std::string* TagStore(PgnTags& tags, std::string_view name) {
  for (const auto& [tag, value] : kPgnTagFields) {
    if (tag == name) return &(tags.*value);
  }
  return nullptr;
}

std::string TagLines(std::string_view date) {
  std::string text;
  // Matching the member pointer replaces the date without changing pgn_tags.
  for (const auto& [tag, value] : kPgnTagFields)
    text += TagLine(tag, value == &PgnTags::pgn_date ? date : std::string_view(pgn_tags.*value));
  return text;
}
