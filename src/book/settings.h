// How the book chooses a move and learns, with the defaults. The width of the choice and whether
// to learn at all are settings of one game, kept with the others in common/settings.h.
#pragma once

#include <cstdint>

struct BookSettings {
  int book_random = 1;
  int book_trigger = 20;
  std::uint32_t book_accept_mask = ~3u;
  std::uint32_t book_reject_mask = 3;
  float bookw_frequency = 1.0f;
  float bookw_evaluation = 0.1f;
  float bookw_learned = 1.0f;
  bool show_book_stats = false;
  int own_rating = 2500;
  int opponent_rating = 2500;
};

inline BookSettings book_settings;
