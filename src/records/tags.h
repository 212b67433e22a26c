// The game's tags: the record that holds them, and the one table of their names that every reader
// and writer of tags goes through, in the order a game record lists them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/settings.h"

constexpr std::size_t kMaxTagLength = 127;

// With their start values; a game read from a file begins from these.
struct PgnTags {
  std::string pgn_event = "?";
  std::string pgn_site = "?";
  std::string pgn_date = "????.??.??";
  std::string pgn_round = "?";
  std::string pgn_white = "unknown";
  std::string pgn_white_elo;
  std::string pgn_black = std::string("Veskar ") + version_text;
  std::string pgn_black_elo;
  std::string result_text = "*";
};

inline PgnTags pgn_tags;

struct PgnTagField {
  std::string_view name;
  std::string PgnTags::*value;
};

inline constexpr PgnTagField kPgnTagFields[] = {
    {"Event", &PgnTags::pgn_event},    {"Site", &PgnTags::pgn_site},
    {"Date", &PgnTags::pgn_date},      {"Round", &PgnTags::pgn_round},
    {"White", &PgnTags::pgn_white},    {"WhiteElo", &PgnTags::pgn_white_elo},
    {"Black", &PgnTags::pgn_black},    {"BlackElo", &PgnTags::pgn_black_elo},
    {"Result", &PgnTags::result_text},
};

// Where the tag of that name is kept; null for a tag that the game does not keep.
std::string* TagStore(PgnTags& tags, std::string_view name);

// The tags as a game record begins, one line each, with `date` in place of the Date tag.
std::string TagLines(std::string_view date);
