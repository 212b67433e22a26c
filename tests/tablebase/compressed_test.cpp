/*
 * Runs compressed files, some kept on disk and some put together bit by bit, through the decoder
 * and compares the plain bytes or the error that comes back. Every file goes through Decompress,
 * which opens it in memory, decodes its blocks in order and folds both results into one Outcome.
 * Hand-made blocks are written with Match and Symbols and laid into a Container, which BytesOf
 * turns into a file. The last two tests damage a good file, first with one named fault at a time
 * and then with random bits.
 */
#include "support/compressed.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <numeric>
#include <random>
#include <variant>

#include "common/file.h"
#include "support/files.h"

namespace {

using Outcome = std::variant<std::string, FileError>;
using enum FileError;

// All the decoded bytes of a file, or the first error.
Outcome Decompress(std::string bytes) {
  // The stream reads from this buffer, so bytes has to outlive it. It is a copy, which leaves the
  // caller's file as it was.
  const File stream(fmemopen(bytes.data(), bytes.size(), "rb"));
  CompressedFile file;
  if (const FileError error = CompressedFileOpen(file, stream.get()); error != kNone) return error;
  std::string decoded;
  std::vector<std::uint8_t> stored(file.block_size);
  for (std::uint32_t block = 0; block < file.block_count; ++block) {
    std::vector<std::uint8_t> output(DecodedSize(file, block));
    const FileError error = DecodeBlockRead(file, stream.get(), block, output, stored);
    if (error != kNone) return error;
    decoded.append(output.begin(), output.end());
  }
  std::vector<std::uint8_t> output(file.block_size);
  // One past the last block must be refused. Both buffers hold a full block here, so that only the
  // block number is wrong.
  EXPECT_EQ(DecodeBlockRead(file, stream.get(), file.block_count, output, stored), kBadArgument);
  return decoded;
}

// Symbols below 256 are plain bytes; from there on each distance number has 32 length codes.
// Match(1, 14) is 256 + 32 + 14 = 302.
constexpr int Match(int distance_number, int length_code) {
  return 256 + 32 * distance_number + length_code;
}

// Ten bits hold each of 1,024 symbols as its own number, which is its code when all the code
// lengths are 10.
Bits Symbols(std::initializer_list<int> symbols) {
  Bits bits;
  for (const int symbol : symbols) bits.Put(symbol, 10);
  return bits;
}

TEST(CompressedFile, HasItsOwnChecksum) {
  // The usual CRC-32 of "abc" is 0x352441c2. Only the low byte agrees and the other three are
  // inverted, so a library's CRC-32 cannot replace this one.
  EXPECT_EQ(ChecksumOf("abc"), 0xcadbbec2);
  EXPECT_EQ(ChecksumOf(""), 0);
}

TEST(CompressedFile, DecodesToThePlainFile) {
  int files = 0;
  for (const auto& plain : std::filesystem::directory_iterator(DataPath("tables/plain"))) {
    const std::string name = plain.path().filename();
    EXPECT_TRUE(Decompress(ReadFile(DataPath("tables/compressed/" + name + ".emd"))) ==
                Outcome(ReadFile(plain.path())))
        << name;
    ++files;
  }
  // Without the count, an empty folder would pass.
  EXPECT_EQ(files, 10);
}

TEST(CompressedFile, FindsBlocksThatAreStoredUnchanged) {
  for (const int size_log2 : {13, 16}) {
    // Each block is stored at its full size, and the 0 goes with a last block that is full too. A
    // letter of its own for each block shows up any that are swapped.
    Container file{{}, 0};
    file.block_size_log2 = size_log2;
    std::string whole;
    for (char letter = 'A'; letter < 'A' + 35; ++letter) {
      whole += file.blocks.emplace_back(1 << size_log2, letter);
    }
    EXPECT_TRUE(Decompress(BytesOf(file)) == Outcome(whole));
  }
}

TEST(CompressedFile, DecodesOrRefusesABlock) {
  std::vector<int> staircase(32);  // symbol n is n ones and a zero; the last is all ones
  std::iota(staircase.begin(), staircase.end(), 1);
  // The last two codes are both 31 bits long, which uses up the code space exactly: 1/2 + 1/4 and
  // so on down to 1/2^31, and 1/2^31 once more.
  staircase.back() = 31;
  // Gives all 1,024 symbols the length 10 in runs of 33 and 991. The second run is written as 991
  // - 512 - 33 = 446 in nine extra bits.
  const std::string in_two_runs = PlainHelperCodes()
                                      .Put(32 + 10, 6)
                                      .Put(31, 6)
                                      .Put(32 + 10, 6)
                                      .Put(32 + 9, 6)
                                      .Put(991 - 512 - 33, 9);
  // The number after the blocks is the decoded size, which cuts a match short if need be. Distance
  // numbers 0, 1 and 2 stand for distances of 3 or less here: 1, 3 and 0. So "abc" and Match(1,
  // 14) give "abcabcab" at size 8, while after "ab" alone the same match starts before the block.
  const struct {
    const char* name;
    Container file;
    Outcome outcome;
  } kCases[] = {
      {"overlapping match", {{Symbols({'a', Match(0, 16)}).Put(2, 2)}, 21}, std::string(21, 'a')},
      {"match cut at the end", {{Symbols({'a', 'b', 'c', Match(1, 14)})}, 8}, "abcabcab"},
      {"longest match", {{Symbols({'a', Match(0, 31)}).Put(0x1ffff, 17)}, 9}, "aaaaaaaaa"},
      {"no symbols", {{"x"}, 3, Bits().Put(1, 1)}, std::string(3, '\0')},
      {"one symbol", {{"x"}, 3, PackedLengths({0, 0, 1})}, "\2\2\2"},
      {"long codes",
       {{Bits().Put(0x7fffffff, 31).Put(0x3ffe, 14).Put(2, 2).Put(0x7ffffffe, 31)},
        4,
        PackedLengths(staircase)},
       "\37\15\1\36"},
      {"lengths in runs", {{Symbols({'o', 'k'})}, 2, in_two_runs}, "ok"},
      {"stream ends on its last bit", {{Symbols({'a', 'b', 'c', 'd'})}, 4}, "abcd"},
      {"stream runs out", {{Symbols({'a', 'b', 'c', 'd'})}, 6}, kBroken},
      {"distance of 0", {{Symbols({'a', Match(2, 14)})}, 8}, kBroken},
      {"match from before the block", {{Symbols({'a', 'b', Match(1, 14)})}, 8}, kBroken},
  };
  for (const auto& [name, file, outcome] : kCases) {
    EXPECT_EQ(Decompress(BytesOf(file)), outcome) << name;
  }
}

TEST(CompressedFile, RefusesADamagedHeader) {
  const std::string good = BytesOf({});
  ASSERT_EQ(Decompress(good), Outcome("x"));
  std::string flipped = good;
  flipped[90] ^= 4;
  const auto with_lengths = [](const std::string& packed) {
    return BytesOf({.code_lengths = packed});
  };

  // A file cut short gives kRead, contradictory contents give kBroken. Lengths 1 and 2 fill only
  // 3/4 of the code space, and three codes of length 1 fill 3/2. The longest run, 2^31 + 33 +
  // 0x7fffffff, would be just 32 in 32 bits. The last case comes to 512 + 33 + 480 = 1,025, one
  // more than there are symbols.
  const struct {
    const char* name;
    std::string bytes;
    FileError error;
  } kCases[] = {
      {"no whole preamble", good.substr(0, 79), kRead},
      {"no whole header", good.substr(0, 200), kRead},
      {"no whole block", good.substr(0, good.size() - 1), kRead},
      {"flipped bit", flipped, kBroken},
      {"block size", BytesOf({.block_size_log2 = 17}), kBroken},
      {"distance count", BytesOf({.distance_count = 23}), kBroken},
      {"format tag", BytesOf({.format_tag = 0x004001f4}), kBroken},
      {"no blocks", BytesOf({.claimed_blocks = 0}), kBroken},
      {"too many blocks", BytesOf({.claimed_blocks = 100}), kBroken},
      {"block count that wraps", BytesOf({.claimed_blocks = 0x20000001}), kBroken},
      {"tiny header", BytesOf({.claimed_header_length = 83}), kBroken},
      {"huge header", BytesOf({.claimed_header_length = 0xfffffff0}), kBroken},
      {"no code lengths", with_lengths(""), kBroken},
      {"code with a gap", with_lengths(PackedLengths({1, 2})), kBroken},
      {"code with too much", with_lengths(PackedLengths({1, 1, 1})), kBroken},
      {"one long symbol", with_lengths(PackedLengths({2})), kBroken},
      {"length above 31", with_lengths(Bits().Put(0, 2).Put(9, 5).Put(257, 9)), kBroken},
      {"run that wraps", with_lengths(PlainHelperCodes().Put(32, 6).Put(63, 6).Put(0x7fffffff, 31)),
       kBroken},
      {"run of 1,025", with_lengths(PlainHelperCodes().Put(42, 6).Put(41, 6).Put(480, 9)), kBroken},
  };
  for (const auto& [name, bytes, error] : kCases) {
    EXPECT_EQ(Decompress(bytes), Outcome(error)) << name;
  }
}

// The sanitizers are the judges here. The checksum is mended, so that the damage gets past it.
TEST(CompressedFile, SurvivesRandomDamage) {
  const std::string good = ReadFile(DataPath("tables/compressed/kbk.nbw.emd"));
  // The checksum is the last four bytes of the header, whose length is read here from its two low
  // bytes, high byte first.
  const std::size_t checksum_at = std::uint8_t(good[66]) * 256 + std::uint8_t(good[67]) - 4;
  std::mt19937 random(1);
  int refused = 0;
  for (int round = 0; round < 1000; ++round) {
    std::string bytes = good;
    // Odd rounds hit the header before its checksum, even rounds any byte from 64 on. The fixed
    // seed repeats the same damage in each run.
    bytes[64 + random() % (round % 2 ? checksum_at - 64 : bytes.size() - 64)] ^= 1 << random() % 8;
    bytes.replace(checksum_at, 4, Bits().Put(ChecksumOf(bytes.substr(0, checksum_at)), 32));
    refused += std::holds_alternative<FileError>(Decompress(bytes));
  }
  // Some damage must be noticed and some must decode without an error, or the rounds would have
  // tried only one of the two paths.
  EXPECT_THAT(refused, testing::AllOf(testing::Gt(0), testing::Lt(1000)));
}

}  // namespace
