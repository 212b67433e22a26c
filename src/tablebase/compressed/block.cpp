#include "tablebase/compressed/block.h"

#include <algorithm>

namespace {

constexpr int kLiterals = 256;
constexpr int kLengthCodes = 32;  // for each distance

static_assert(kLiterals + kDistanceCount * kLengthCodes == kMaxSymbols);

// Lengths 1 to 15 have a code each; a higher code tells how many more bits follow.
std::size_t ReadMatchLength(int length_code, BitReader& bits) {
  constexpr int kLastShortCode = 14;
  if (length_code <= kLastShortCode) return length_code + 1;
  const int extra_bits = length_code - kLastShortCode;
  return kLastShortCode + (std::size_t{1} << extra_bits) + bits.Read(extra_bits);
}

}  // namespace

bool BlockDecode(const BlockCoding& coding, std::span<const std::uint8_t> stored,
                 std::span<std::uint8_t> decoded) {
  BitReader bits(stored);
  for (std::size_t done = 0; done < decoded.size();) {
    const int symbol = ReadSymbol(coding.code, bits);
    if (symbol < kLiterals) {
      decoded[done++] = std::uint8_t(symbol);
      continue;
    }
    const int match = symbol - kLiterals;
    const std::size_t distance = coding.distances[match / kLengthCodes];
    if (distance == 0 || distance > done) return false;

    // Byte by byte, since a match may repeat what it has just written.
    const std::size_t length = ReadMatchLength(match % kLengthCodes, bits);
    for (const std::size_t end = std::min(done + length, decoded.size()); done < end; ++done) {
      decoded[done] = decoded[done - distance];
    }
  }
  return !bits.RanPastEnd();
}
