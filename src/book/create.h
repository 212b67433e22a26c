// The "book" command: the probe's settings, switching the books off and on, and building a book
// from games in PGN.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/words.h"

// The marks "??", "?", "=", "!" and "!!" found in the text, as book flags.
std::uint32_t MoveSuffixFlags(std::string_view text);

// Words: "book" and an option, or the book's name, "create", the PGN file, the most plies taken
// from a game, and optionally the fewest games a move must occur in and the win/lose percentage
// that it must reach. False when the command failed.
bool BookCommand(const Words& words);
