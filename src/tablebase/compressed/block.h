// The coding of one block: literal bytes, and matches that repeat what came a fixed distance back.
#pragma once

#include "tablebase/compressed/prefix_code.h"

constexpr int kDistanceCount = 24;

// The same for all the blocks of a file.
struct BlockCoding {
  PrefixCode code;
  std::array<std::uint16_t, kDistanceCount> distances{};
};

// Fills all of `decoded`. False if the stored bytes run out, or a match has nothing to repeat.
bool BlockDecode(const BlockCoding& coding, std::span<const std::uint8_t> stored,
                 std::span<std::uint8_t> decoded);
