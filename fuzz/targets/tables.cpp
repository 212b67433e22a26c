// A compressed table file: its header, and then its blocks, the last one and beyond it among them.
//
// The header's checksum is made to match first, or almost every input would stop at it. A block
// decodes to its size or fails with an error; one past the end is refused.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
#include "common/file.h"
#include "tablebase/compressed/compressed_file.h"

namespace {

constexpr std::uint64_t kMostBlocksTried = 64;
constexpr std::size_t kHeaderLengthAt = 64;
constexpr std::size_t kChecksumSize = 4;

std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | std::uint8_t(bytes[i]);
  return value;
}

// Puts the checksum of the header's body at the end of the header, if the header is all there.
void MatchChecksum(std::string& bytes) {
  if (bytes.size() < kHeaderLengthAt + 4) return;
  const std::uint32_t length = BigEndianAt(bytes, kHeaderLengthAt);
  if (length < kChecksumSize || length > bytes.size()) return;
  const auto* const body = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::uint32_t checksum = ChecksumBytes({body, length - kChecksumSize});
  for (std::size_t i = length; i > length - kChecksumSize; --i, checksum >>= 8) {
    bytes[i - 1] = char(checksum & 0xff);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  MatchChecksum(bytes);
  const File stream(fmemopen(bytes.data(), bytes.size(), "rb"));
  if (!stream) return 0;
  CompressedFile file;
  if (CompressedFileOpen(file, stream.get()) != FileError::kNone) return 0;
  FUZZ_CHECK(file.block_size <= 65536 && file.last_block_size <= file.block_size);
  CompressedFileBytes(file);

  std::vector<std::uint8_t> output(file.block_size);
  std::vector<std::uint8_t> stored(file.block_size);
  const auto decode = [&](std::uint64_t block) {
    return DecodeBlockRead(file, stream.get(), block, output, stored);
  };
  const std::uint64_t blocks = std::min<std::uint64_t>(file.block_count, kMostBlocksTried);
  for (std::uint64_t block = 0; block < blocks; ++block) decode(block);
  if (file.block_count > 0) decode(file.block_count - 1);
  FUZZ_CHECK(decode(file.block_count) == FileError::kBadArgument);
  return 0;
}
