// A compressed table file, any block of which can be read by itself. The bytes are described in
// docs/tablebase-format.md. Nothing in a file is trusted, and nothing here is global.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>

#include "tablebase/compressed/block.h"

enum class FileError { kNone = 0, kRead = 2, kOutOfMemory = 5, kBroken = 6, kBadArgument = 7 };

using Banner = std::array<std::uint8_t, 64>;

// What the header tells.
struct CompressedFile {
  Banner banner{};
  std::uint32_t block_size = 0;  // decoded; at most 65,536
  std::uint32_t block_count = 0;
  std::uint32_t last_block_size = 0;
  BlockCoding coding;

  // A set of tables has many millions of blocks, so only every sixteenth has its offset kept.
  std::unique_ptr<std::uint32_t[]> anchors;
  std::unique_ptr<std::uint16_t[]> stored_sizes_less_one;
};

// Reads and checks the header. If a banner is given, the file must begin with it.
FileError CompressedFileOpen(CompressedFile& file, std::FILE* stream,
                             const std::optional<Banner>& banner = std::nullopt);

// Decodes a block into the first DecodedSize bytes of `output`. `stored` is room for the block as
// it is stored, which may take up to the block size.
FileError DecodeBlockRead(const CompressedFile& file, std::FILE* stream, std::uint64_t block,
                          std::span<std::uint8_t> output, std::span<std::uint8_t> stored);

inline std::size_t DecodedSize(const CompressedFile& file, std::uint64_t block) {
  return block + 1 == file.block_count ? file.last_block_size : file.block_size;
}

// The memory that the record is reckoned to take.
int CompressedFileBytes(const CompressedFile& file);

std::uint32_t ChecksumBytes(std::span<const std::uint8_t> bytes);
