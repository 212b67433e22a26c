// What the book probe leaves for learning and for the commentary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/position.h"

struct BookProbeState {
  // Of the last probe that found a cluster or candidates. Each keeps its value through a probe
  // that has nothing new for it.
  int book_choice_count = 0;        // how many book moves the position had
  std::uint64_t book_move_key = 0;  // of the last move chosen at random

  // The position of the last probe for the engine's own move, to which book_choice_count belongs.
  std::optional<Board> book_probe_board;
};
inline BookProbeState book_probe_state;
