/*
 * Opening a file first reads a fixed-size start, whose header length sizes a second read of the
 * whole header. That header is checksummed, then unpacked into the caller's CompressedFile: block
 * offsets and sizes, match distances and the prefix code. DecodeBlockRead works from that record
 * alone, so it needs one for which CompressedFileOpen returned kNone; after a failure the record
 * may be partly filled.
 */
#include "tablebase/compressed/compressed_file.h"

#include "common/file.h"
#include "common/types.h"
#include "tablebase/failure.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kPreambleSize = 80;
constexpr std::size_t kChecksumSize = 4;
constexpr std::uint32_t kFormatTag = 0x004001f5;
constexpr int kMaxBlockSizeLog2 = 16;
constexpr std::uint32_t kMaxHeaderLength = 32 << 20;  // the largest table needs less than half
constexpr std::uint64_t kMaxFileSize = INT32_MAX;
constexpr std::uint32_t kBlocksPerAnchor = 16;

// The fixed fields that follow the banner.
struct Preamble {
  // Counted from the start of the file, preamble and checksum included, so it is also the offset
  // of block 0.
  std::uint32_t header_length;
  std::uint32_t reserved;
  std::uint32_t block_size_log2;
  std::uint32_t distance_count;
  std::uint32_t block_count;
  std::uint32_t format_tag;
};

// Braces evaluate the reads from left to right, the order of the fields in the file. They take 128
// bits, which with the 64-byte banner makes up kPreambleSize.
Preamble ParsePreamble(Bytes bytes) {
  BitReader bits(bytes.subspan(sizeof(Banner)));
  return {bits.Read(32), bits.Read(16), bits.Read(8), bits.Read(8), bits.Read(32), bits.Read(32)};
}

// The lower bound on the header length keeps the subtraction of the checksum size in ParseHeader
// from wrapping.
bool IsPlausible(const Preamble& preamble) {
  return preamble.header_length >= kPreambleSize + kChecksumSize &&
         preamble.header_length <= kMaxHeaderLength &&
         preamble.block_size_log2 <= kMaxBlockSizeLog2 && preamble.block_count > 0 &&
         preamble.distance_count == kDistanceCount && preamble.format_tag == kFormatTag;
}

// The sizes of the blocks, and the distances.
FileError ReadBlockTable(CompressedFile& file, const Preamble& preamble, Bytes table) {
  file.block_size = 1u << preamble.block_size_log2;
  file.block_count = preamble.block_count;
  file.anchors = TryAllocate<std::uint32_t>(file.block_count / kBlocksPerAnchor + 1);
  file.stored_sizes_less_one = TryAllocate<std::uint16_t>(file.block_count);
  if (!file.anchors || !file.stored_sizes_less_one) return FileError::kOutOfMemory;

  BitReader bits(table);
  const auto read_field = [&] { return bits.Read(int(preamble.block_size_log2)); };
  // A field of n bits cannot hold 2^n, so zero stands for a full block: with 13 bits, 0 means
  // 8,192.
  const auto read_size = [&] {
    const std::uint32_t field = read_field();
    return field ? field : file.block_size;
  };

  std::uint64_t offset = preamble.header_length;
  for (std::uint32_t block = 0; block < file.block_count; ++block) {
    if (block % kBlocksPerAnchor == 0) {
      // The cast may cut a large offset, but offsets only grow, so the size check at the end then
      // refuses the file.
      file.anchors[block / kBlocksPerAnchor] = std::uint32_t(offset);
    }
    const std::uint32_t size = read_size();
    // Less one, a size of 65,536 still fits 16 bits.
    file.stored_sizes_less_one[block] = std::uint16_t(size - 1);
    offset += size;
  }
  // Unlike the sizes before it, this is a decoded size. The distances after it keep a zero as
  // zero, which BlockDecode rejects if a match uses it.
  file.last_block_size = read_size();
  for (std::uint16_t& distance : file.coding.distances) distance = std::uint16_t(read_field());
  return offset > kMaxFileSize ? FileError::kBroken : FileError::kNone;
}

FileError ReadMainCode(CompressedFile& file, Bytes packed_lengths) {
  BitReader bits(packed_lengths);
  std::array<std::uint8_t, kMaxSymbols> lengths;
  if (!HuffmanReadLengths(bits, lengths) || bits.RanPastEnd()) return FileError::kBroken;
  const std::optional<PrefixCode> code = HuffmanTableBuild(lengths);
  if (!code) return FileError::kBroken;
  file.coding.code = *code;
  return FileError::kNone;
}

FileError ParseHeader(CompressedFile& file, const Preamble& preamble, Bytes header) {
  const Bytes body = header.first(header.size() - kChecksumSize);
  if (ChecksumBytes(body) != BitReader(header.last(kChecksumSize)).Peek()) {
    return FileError::kBroken;
  }

  // Two checksums a block come first. They are not read.
  const std::uint64_t blocks = preamble.block_count;
  // With 100 blocks and 13-bit fields, the table starts at 80 + 800 = 880 and has 125 * 13 = 1,625
  // bits, or 204 bytes, so the code starts at 1,084. The check below also bounds the block count
  // by the header's length before anything is allocated for it.
  const std::uint64_t table_start = kPreambleSize + blocks * 2 * kChecksumSize;
  const std::uint64_t table_bits = (blocks + 1 + kDistanceCount) * preamble.block_size_log2;
  const std::uint64_t code_start = table_start + (table_bits + 7) / 8;
  if (code_start > body.size()) return FileError::kBroken;

  const FileError error = ReadBlockTable(file, preamble, body.subspan(table_start));
  return error != FileError::kNone ? error : ReadMainCode(file, body.subspan(code_start));
}

std::size_t StoredSize(const CompressedFile& file, std::uint64_t block) {
  return file.stored_sizes_less_one[block] + 1;
}

// Block 37 starts at anchor 2, the offset of block 32, plus the stored sizes of blocks 32 to 36.
std::uint64_t BlockStartOffset(const CompressedFile& file, std::uint64_t block) {
  std::uint64_t offset = file.anchors[block / kBlocksPerAnchor];
  for (std::uint64_t before = block - block % kBlocksPerAnchor; before < block; ++before) {
    offset += StoredSize(file, before);
  }
  return offset;
}

bool ReadWhole(std::FILE* stream, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  return ReadAt(stream, offset, bytes) == bytes.size();
}

// Not the usual CRC-32: the polynomial goes in where the low bit is clear.
constexpr auto checksum_table = Tabulate<256>([](int byte) {
  // Entry 0 is therefore not zero, and leading zero bytes change a checksum even though it starts
  // from 0.
  constexpr std::uint32_t kPolynomial = 0xedb88320;
  auto entry = std::uint32_t(byte);
  for (int bit = 0; bit < 8; ++bit) entry = (entry >> 1) ^ (entry & 1 ? 0 : kPolynomial);
  return entry;
});

}  // namespace

FileError CompressedFileOpen(CompressedFile& file, std::FILE* stream,
                             const std::optional<Banner>& banner) {
  std::array<std::uint8_t, kPreambleSize> start;
  if (!ReadWhole(stream, 0, start)) return FileError::kRead;
  std::copy_n(start.begin(), file.banner.size(), file.banner.begin());
  // Another banner counts as a read error, not as a broken file.
  if (banner && file.banner != *banner) return FileError::kRead;

  const Preamble preamble = ParsePreamble(start);
  if (!IsPlausible(preamble)) return FileError::kBroken;

  const auto memory = TryAllocate<std::uint8_t>(preamble.header_length);
  if (!memory) return FileError::kOutOfMemory;
  const std::span header(memory.get(), preamble.header_length);
  // Read again from offset 0, because the checksum covers the preamble too.
  return ReadWhole(stream, 0, header) ? ParseHeader(file, preamble, header) : FileError::kRead;
}

FileError DecodeBlockRead(const CompressedFile& file, std::FILE* stream, std::uint64_t block,
                          std::span<std::uint8_t> output, std::span<std::uint8_t> stored) {
  // The block number must be tested first, since StoredSize indexes an array with it.
  if (block >= file.block_count || output.size() < DecodedSize(file, block) ||
      stored.size() < StoredSize(file, block)) {
    return FileError::kBadArgument;
  }
  const std::span decoded = output.first(DecodedSize(file, block));
  stored = stored.first(StoredSize(file, block));
  if (!ReadWhole(stream, BlockStartOffset(file, block), stored)) return FileError::kRead;

  if (stored.size() == decoded.size()) {  // it would not compress, and was stored as it is
    std::ranges::copy(stored, decoded.begin());
    return FileError::kNone;
  }
  return BlockDecode(file.coding, stored, decoded) ? FileError::kNone : FileError::kBroken;
}

int CompressedFileBytes(const CompressedFile& file) {
  constexpr std::size_t kRecordBytes = 20'644;
  static_assert(sizeof(CompressedFile) <= kRecordBytes);
  // Slightly more than is allocated: 100 blocks give 20,644 + 32 + 202 = 20,878.
  return int(kRecordBytes + sizeof(std::uint32_t) * (file.block_count / kBlocksPerAnchor + 2) +
             sizeof(std::uint16_t) * (file.block_count + 1));
}

std::uint32_t ChecksumBytes(std::span<const std::uint8_t> bytes) {
  std::uint32_t checksum = 0;
  for (const std::uint8_t byte : bytes) {
    checksum = checksum_table[std::uint8_t(byte ^ checksum)] ^ (checksum >> 8);
  }
  return checksum;
}
