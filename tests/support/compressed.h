// Compressed table files made by hand.
#pragma once

#include <string>
#include <vector>

#include "tablebase/compressed/compressed_file.h"

class Bits {
 public:
  // Appends the low `width` bits of `field`, highest bit first, across byte borders. Put(0, 2) and
  // then Put(3, 5) give 0000011, stored as the byte 0x06 with its last bit still 0.
  Bits& Put(std::uint64_t field, int width) {
    for (int bit = width - 1; bit >= 0; --bit, ++count_) {
      if (count_ % 8 == 0) bytes_ += '\0';
      bytes_.back() = char(bytes_.back() | (field >> bit & 1) << (7 - count_ % 8));
    }
    return *this;
  }
  operator std::string() const { return bytes_; }

 private:
  std::string bytes_;
  int count_ = 0;
};

// The start of a list of code lengths in which a length symbol and a run symbol are six plain bits.
inline Bits PlainHelperCodes() {
  Bits bits;
  bits.Put(0, 1).Put(0, 1).Put(3, 5);
  for (int symbol = 0; symbol < 128; ++symbol) bits.Put(6, 3);
  return bits;
}

// The symbols that the list leaves out are unused.
inline std::string PackedLengths(std::vector<int> lengths) {
  // Fills up with zeros, the length that marks a symbol as unused.
  lengths.resize(kMaxSymbols);
  Bits bits = PlainHelperCodes();
  for (const int length : lengths) bits.Put(length, 6);
  return bits;
}

inline std::uint32_t ChecksumOf(const std::string& text) {
  return ChecksumBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The defaults describe a file that agrees with itself, so a test need change only the field it is
// about. The claimed values replace the true ones in the header without altering the content.
struct Container {
  std::vector<std::string> blocks = {"x"};  // as stored
  std::uint32_t last_block_size = 1;
  std::string code_lengths = PackedLengths(std::vector(kMaxSymbols, 10));  // ten plain bits
  std::array<int, kDistanceCount> distances = {1, 3};
  char banner = ' ';
  int block_size_log2 = 13;
  int distance_count = kDistanceCount;
  std::uint32_t format_tag = 0x004001f5;
  std::optional<std::uint32_t> claimed_blocks = {};
  std::optional<std::uint32_t> claimed_header_length = {};
};

inline std::string BytesOf(const Container& file) {
  Bits table;
  // Sizes take block_size_log2 bits, 13 by default, so a block of 8192 bytes would be written as
  // 0.
  for (const std::string& block : file.blocks) table.Put(block.size(), file.block_size_log2);
  table.Put(file.last_block_size, file.block_size_log2);
  for (const int distance : file.distances) table.Put(distance, file.block_size_log2);
  const std::string rest =
      std::string(8 * file.blocks.size(), '\0') + std::string(table) + file.code_lengths;

  Bits fields;
  // The 84 is 64 bytes of banner, 16 of fields and 4 of checksum.
  fields.Put(file.claimed_header_length.value_or(84 + rest.size()), 32).Put(0, 16);
  fields.Put(file.block_size_log2, 8).Put(file.distance_count, 8);
  fields.Put(file.claimed_blocks.value_or(file.blocks.size()), 32).Put(file.format_tag, 32);

  std::string bytes = std::string(64, file.banner) + std::string(fields) + rest;
  // Taken before the blocks are appended, so the checksum covers the header alone.
  bytes += std::string(Bits().Put(ChecksumOf(bytes), 32));
  for (const std::string& block : file.blocks) bytes += block;
  return bytes;
}
