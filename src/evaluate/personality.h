// The personality terms: the weights and search settings that a user may change, by number.
#pragma once

#include <span>
#include <string>
#include <vector>

enum class TermKind {
  kHeading,
  kValue,
  kPair,
  kPhasedBoards,  // middlegame then endgame, each Black's board then White's
  kBoards,        // Black's board then White's
  kRow,
  kTwoRows,
};

struct PersonalityTerm {
  int number;
  std::string description;  // padded to 37 characters
  TermKind kind;
  int size;  // how many values it has
};

// In the order of their numbers, headings included.
std::span<const PersonalityTerm> PersonalityTerms();

// Null for a number that has no term, or only a heading.
const PersonalityTerm* FindTerm(int number);

std::vector<int> TermValues(const PersonalityTerm& term);

// Sets all term.size values, and all that follows from them. A value out of the term's range is
// reported, and nothing changes. A running search ends with the evaluation it began with.
bool SetTermValues(const PersonalityTerm& term, const std::vector<int>& values);

// Puts into force what was set while a search ran.
void ApplyPendingTerms();

// The values of a term that is more than a pair, laid out as boards or rows, in whole lines.
std::string TermTableText(const PersonalityTerm& term);
