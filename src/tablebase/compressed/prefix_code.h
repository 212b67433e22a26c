// Canonical prefix codes: shorter codes come first, and codes of one length in symbol order. The
// lengths alone therefore define a code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "tablebase/compressed/bit_reader.h"

constexpr int kMaxSymbols = 1024;
constexpr int kMaxCodeLength = 31;

struct PrefixCode {
  static constexpr int kDirectBits = 12;

  struct Entry {
    std::uint16_t symbol = 0;
    std::uint8_t length = 0;
    bool is_long = false;  // the code has more than kDirectBits bits
  };

  std::array<Entry, 1 << kDirectBits> direct{};  // by the next bits of the stream
  std::array<std::uint16_t, kMaxCodeLength + 1> codes_of_length{};
  std::array<std::uint16_t, kMaxSymbols> symbols_in_code_order{};
};

// Reads a packed list of code lengths, one for each symbol. False if the list is damaged.
bool HuffmanReadLengths(BitReader& bits, std::span<std::uint8_t> lengths);

// For lengths as HuffmanReadLengths gives them; 0 is an unused symbol. Nothing unless every
// sequence of bits begins with exactly one code. A code of one symbol or none reads no bits.
std::optional<PrefixCode> HuffmanTableBuild(std::span<const std::uint8_t> lengths);

// The entry of the long code that these 32 bits begin with.
PrefixCode::Entry FindLongCode(const PrefixCode& code, std::uint32_t next_bits);

inline int ReadSymbol(const PrefixCode& code, BitReader& bits) {
  PrefixCode::Entry entry =
      code.direct[bits.Peek() >> (BitReader::kMaxField - PrefixCode::kDirectBits)];
  if (entry.is_long) [[unlikely]] {
    entry = FindLongCode(code, bits.Peek());
  }
  bits.Skip(entry.length);
  return entry.symbol;
}
