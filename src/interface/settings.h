// The settings that only the interface reads, with their defaults: offering draws, the flag, the
// table sizes chosen by the time control, speech, what xboard is offered, and the endgame tables.
#pragma once

#include <cstdint>

constexpr std::int64_t kDefaultTablebaseCacheBytes = 16 << 20;

struct InterfaceSettings {
  bool offer_draws = true;
  bool flag_enabled = false;

  // Table sizes chosen by the time control; the sizes in force are kept with the tables
  int adaptive_nps = 0;
  std::uint64_t adaptive_hash_min = 0;
  std::uint64_t adaptive_hash_max = 0;
  std::uint64_t adaptive_pawn_hash_min = 0;
  std::uint64_t adaptive_pawn_hash_max = 0;

  char alarm_char = '\a';
  bool speech_enabled = false;
  bool xboard_memory_option = true;
  bool xboard_cores_option = true;

  std::int64_t tablebase_cache_bytes = kDefaultTablebaseCacheBytes;
  bool tablebases_ready = false;
};

inline InterfaceSettings interface_settings;
