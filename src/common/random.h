#pragma once

#include <cstdint>

// The next number of a sequence that is the same in every run. Any thread may draw; callers use
// the low 32 bits.
std::uint64_t DrawRandom32();

// Well-mixed constants: one for every index, and never the same for two.
constexpr std::uint64_t MixedBits(std::uint64_t index) {
  std::uint64_t bits = (index + 1) * 0x9e3779b97f4a7c15;
  bits = (bits ^ bits >> 30) * 0xbf58476d1ce4e5b9;
  bits = (bits ^ bits >> 27) * 0x94d049bb133111eb;
  return bits ^ bits >> 31;
}
