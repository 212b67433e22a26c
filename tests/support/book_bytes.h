// A book file read from its bytes alone, as another program would read it.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

struct RawBookRecord {
  std::uint64_t key = 0;
  std::uint32_t played = 0;  // the low 24 bits of the word
  std::uint32_t flags = 0;   // its top byte
  float learn = 0;
};

struct RawBook {
  std::map<std::uint64_t, RawBookRecord> records;
  std::int32_t version = 0;
};

inline std::uint64_t LittleEndian(const std::string& bytes, std::size_t at, int width) {
  if (at + width > bytes.size()) throw std::runtime_error("book ends inside a number");
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + i]);
  return value;
}

// Checks the layout as it goes: an index of 32,768 offsets, -1 for an empty slot, the clusters in
// slot order right after it, each sorted by key and holding only keys of its slot, and nothing
// between them and the version word that ends the file.
inline RawBook ReadRawBook(const std::string& bytes) {
  constexpr std::size_t kIndexBytes = 131072;
  RawBook book;
  std::size_t expected_offset = kIndexBytes;
  for (std::size_t slot = 0; slot < 32768; ++slot) {
    const auto offset = std::int32_t(LittleEndian(bytes, 4 * slot, 4));
    if (offset == -1) continue;
    if (std::size_t(offset) != expected_offset) throw std::runtime_error("cluster out of place");
    const auto count = std::int32_t(LittleEndian(bytes, offset, 4));
    if (count <= 0) throw std::runtime_error("empty cluster");
    std::uint64_t last_key = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t at = std::size_t(offset) + 4 + 16 * std::size_t(i);
      RawBookRecord record;
      record.key = LittleEndian(bytes, at, 8);
      const auto word = std::uint32_t(LittleEndian(bytes, at + 8, 4));
      record.played = word & 0xffffff;
      record.flags = word >> 24;
      record.learn = std::bit_cast<float>(std::uint32_t(LittleEndian(bytes, at + 12, 4)));
      if (record.key >> 49 != slot) throw std::runtime_error("record in the wrong slot");
      if (i > 0 && record.key <= last_key) throw std::runtime_error("cluster out of order");
      last_key = record.key;
      book.records[record.key] = record;
    }
    expected_offset = std::size_t(offset) + 4 + 16 * std::size_t(count);
  }
  if (expected_offset + 4 != bytes.size()) throw std::runtime_error("stray bytes in the book");
  book.version = std::int32_t(LittleEndian(bytes, expected_offset, 4));
  return book;
}

// The key under which a book files the move from `parent` to `child`.
inline std::uint64_t RawBookKey(std::uint64_t parent, std::uint64_t child, bool black_moved) {
  constexpr std::uint64_t kLow48 = (std::uint64_t{1} << 48) - 1;
  return (parent & ~kLow48) | ((black_moved ? ~child : child) & kLow48);
}
