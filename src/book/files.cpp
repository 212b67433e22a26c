/*
 * Turns a position key into the book moves stored for it, and writes changed records back. The key
 * picks a slot in the index at the start of the file, and the slot holds the offset of a cluster:
 * a four-byte count, then that many records. The file's last four bytes are its version word.
 * Numbers are taken apart byte by byte, low byte first, so a book reads the same on any host. The
 * open streams live in the shared book_files, which the open and close functions here fill and
 * empty.
 */
#include "book/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "board/generate.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "common/output.h"
#include "common/settings.h"
#include "search/settings.h"

namespace {

// Goes from the last byte down, so the first byte ends up lowest: 34 12 in hex with width 2 gives
// 0x1234.
std::uint64_t GetLE(const std::uint8_t* bytes, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

void PutLE(std::uint64_t value, std::uint8_t* bytes, int width) {
  for (int i = 0; i < width; ++i, value >>= 8) bytes[i] = std::uint8_t(value);
}

std::optional<std::int64_t> FileSize(std::FILE* stream) {
  // fstat sees only what has reached the file, so buffered writes are pushed out first.
  std::fflush(stream);
  struct stat status;
  if (fstat(fileno(stream), &status) != 0) return std::nullopt;
  return std::int64_t(status.st_size);
}

std::optional<std::int32_t> ReadInt32At(std::FILE* stream, std::int64_t offset) {
  std::array<std::uint8_t, 4> bytes;
  const auto count = ReadAt(stream, std::uint64_t(offset), bytes);
  // A short read near the end counts as a failure, so no half-filled number is decoded.
  if (!count || *count != bytes.size()) return std::nullopt;
  return std::int32_t(GetLEInt32(bytes.data()));
}

// The version word says who wrote the book; only the main book is asked.
bool HasUsableVersion(std::FILE* book) {
  // The word sits in the last four bytes; a shorter or unreadable file counts as unusable too.
  const auto size = FileSize(book);
  if (!size || *size < 4) return false;
  const auto version = ReadInt32At(book, *size - 4);
  return version && *version >= kOldestBookVersion;
}

std::string BookPath(const char* name) { return file_paths.bookpath + "/" + name; }

void OpenMainBook() {
  const std::string path = BookPath("book.bin");
  book_files.main_book_stream = OpenFile(path, "rb+");
  if (book_files.main_book_stream) return;
  // A book that may only be read still serves lookups, but learning has to be switched off because
  // it could not be stored.
  book_files.main_book_stream = OpenFile(path, "rb");
  if (book_files.main_book_stream) {
    EmitMessage(kShowGeneral, "unable to open book file [%s] for \"write\".\n", path.c_str());
    EmitMessage(kShowGeneral, "learning is disabled\n");
    per_game.learn_enabled = false;
  } else {
    EmitMessage(kShowGeneral, "unable to open book file [%s].\n", path.c_str());
    EmitMessage(kShowGeneral, "book is disabled\n");
  }
}

void OpenStartBook() {
  const std::string path = BookPath("books.bin");
  book_files.start_book_stream = OpenFile(path, "rb");
  // Borrowed from start_book_stream, which keeps ownership, so it must be cleared whenever that
  // stream is closed. It is null when the open failed.
  book_files.first_book_stream = book_files.start_book_stream.get();
  if (!book_files.start_book_stream)
    EmitMessage(kShowGeneral, "unable to open book file [%s].\n", path.c_str());
}

// A main book too old to read takes the selection book with it, which is never used alone.
void RefuseOldMainBook() {
  if (!book_files.main_book_stream || HasUsableVersion(book_files.main_book_stream.get())) return;
  EmitMessage(kShowAlways, "\nERROR!  book.bin not made by version 23.0 or later\n");
  book_files.main_book_stream.reset();
  book_files.start_book_stream.reset();
  book_files.first_book_stream = nullptr;
}

}  // namespace

// Packs major and minor into one number that compares in release order: "3.2" gives 3 * 65536 + 2
// = 196610. Without a dot the minor part is 0.
std::int32_t BookVersion() {
  const char* text = version_text;
  const long major = std::strtol(text, nullptr, 10);
  const char* dot = std::strchr(text, '.');
  const long minor = dot ? std::strtol(dot + 1, nullptr, 10) : 0;
  return std::int32_t(major * 65536 + minor);
}

std::uint32_t GetLEInt32(const std::uint8_t* bytes) { return std::uint32_t(GetLE(bytes, 4)); }
float GetLEFloat(const std::uint8_t* bytes) { return std::bit_cast<float>(GetLEInt32(bytes)); }
std::uint64_t GetLEInt64(const std::uint8_t* bytes) { return GetLE(bytes, 8); }
void PutLEInt32(std::uint32_t value, std::uint8_t* bytes) { PutLE(value, bytes, 4); }
void PutLEFloat(float value, std::uint8_t* bytes) {
  PutLEInt32(std::bit_cast<std::uint32_t>(value), bytes);
}
void PutLEInt64(std::uint64_t value, std::uint8_t* bytes) { PutLE(value, bytes, 8); }

// The layout is key at byte 0, word at 8 and learn value at 12, sixteen bytes in all;
// EncodeBookRecord must match it.
BookRecord DecodeBookRecord(const std::uint8_t* bytes) {
  return {GetLEInt64(bytes), GetLEInt32(bytes + 8), GetLEFloat(bytes + 12)};
}

void EncodeBookRecord(const BookRecord& record, std::uint8_t* bytes) {
  PutLEInt64(record.key, bytes);
  PutLEInt32(record.word, bytes + 8);
  PutLEFloat(record.learn, bytes + 12);
}

int LearnCentipawns(float learn) {
  constexpr double kLargest = 1e7;
  // NaN and infinities become 0, and the clamp below keeps the value within int, since converting
  // an out-of-range double is undefined. The cast drops the fraction: 0.256 gives 25.
  if (!std::isfinite(learn)) return 0;
  return int(std::clamp(double(learn) * 100, -kLargest, kLargest));
}

// Returns the first match, or null. The pointer leads into records, so it lasts only until that
// vector reallocates.
BookRecord* BookCluster::Find(std::uint64_t key) {
  const auto record = std::ranges::find(records, key, &BookRecord::key);
  return record == records.end() ? nullptr : &*record;
}

std::optional<BookCluster> ReadBookClusterAt(std::FILE* book, std::int64_t offset) {
  const auto size = FileSize(book);
  // The cluster must start past the index, and its count must end before the version word.
  if (!size || offset < kBookIndexBytes || offset + 4 > *size - 4) return std::nullopt;
  const auto count = ReadInt32At(book, offset);
  if (!count || *count <= 0) return std::nullopt;
  // Checking the count against the space left keeps a damaged one from causing a huge allocation
  // or a read into the version word. With 40 bytes left and sixteen-byte records there is room for
  // 2, so a count of 3 is refused.
  const std::int64_t room = (*size - 4 - offset - 4) / kBookRecordBytes;
  if (*count > room) return std::nullopt;
  if (*count > kMaxClusterRecords) {
    EmitMessage(kShowAlways,
                "book cluster at offset %lld holds %d moves; only the first %d are used.\n",
                static_cast<long long>(offset), *count, kMaxClusterRecords);
  }
  // An overlong cluster is cut, not refused, and the cluster returned then holds fewer records
  // than the count in the file.
  const int n = std::min(*count, kMaxClusterRecords);
  std::vector<std::uint8_t> bytes(std::size_t(n) * kBookRecordBytes);
  const auto read = ReadAt(book, std::uint64_t(offset + 4), bytes);
  if (!read || *read != bytes.size()) return std::nullopt;
  BookCluster cluster{offset, {}};
  cluster.records.reserve(n);
  for (int i = 0; i < n; ++i)
    cluster.records.push_back(DecodeBookRecord(&bytes[i * kBookRecordBytes]));
  return cluster;
}

std::optional<BookCluster> ReadBookCluster(std::FILE* book, HashKey position_key) {
  if (!book) return std::nullopt;
  const auto offset = ReadInt32At(book, 4 * std::int64_t(BookSlot(position_key)));
  // A slot of zero or below means that no cluster exists for this position.
  if (!offset || *offset <= 0) return std::nullopt;
  return ReadBookClusterAt(book, *offset);
}

// Overwrites records in place and leaves the stored count alone, so the cluster must keep the
// order and number of records it was read with. After a cut read, the records beyond the limit
// stay untouched. The flush brings a delayed write error into the result.
bool WriteBookCluster(std::FILE* book, const BookCluster& cluster) {
  std::vector<std::uint8_t> bytes(cluster.records.size() * kBookRecordBytes);
  for (std::size_t i = 0; i < cluster.records.size(); ++i)
    EncodeBookRecord(cluster.records[i], &bytes[i * kBookRecordBytes]);
  return fseeko(book, off_t(cluster.offset + 4), SEEK_SET) == 0 &&
         std::fwrite(bytes.data(), 1, bytes.size(), book) == bytes.size() && std::fflush(book) == 0;
}

// Gives all the slots or nothing; each goes through a signed 32-bit value, so negative entries
// stay negative.
std::optional<std::vector<std::int64_t>> ReadBookIndex(std::FILE* book) {
  std::vector<std::uint8_t> bytes(kBookIndexBytes);
  const auto read = ReadAt(book, 0, bytes);
  if (!read || *read != bytes.size()) return std::nullopt;
  std::vector<std::int64_t> offsets(kBookIndexSlots);
  for (int slot = 0; slot < kBookIndexSlots; ++slot)
    offsets[slot] = std::int32_t(GetLEInt32(&bytes[4 * slot]));
  return offsets;
}

void OpenBookFiles() {
  CloseBookFiles();
  OpenMainBook();
  OpenStartBook();
  const std::string computer = BookPath("bookc.bin");
  book_files.computer_book_stream = OpenFile(computer, "rb");
  if (book_files.computer_book_stream)
    EmitMessage(kShowGeneral, "found computer opening book file [%s].\n", computer.c_str());
  // Comes after both opens, because refusing the main book must also close the start book; the
  // computer book stays open.
  RefuseOldMainBook();
}

void OpenMainAndStartBooks() {
  // Does nothing while a main book is open, so streams in use are not replaced.
  if (book_files.main_book_stream) return;
  OpenMainBook();
  OpenStartBook();
  RefuseOldMainBook();
}

void CloseBookFiles() {
  // The borrowed pointer goes first, so it never outlives the stream it points to.
  book_files.first_book_stream = nullptr;
  book_files.main_book_stream.reset();
  book_files.start_book_stream.reset();
  book_files.computer_book_stream.reset();
}

// Reads the position's cluster once, then looks up each legal move by a key made from the hashes
// before and after it, and picks the one with the highest played count.
MoveWord BookReplyForPonder(const Board& board) {
  if (!book_files.main_book_stream) return kNoMove;
  auto cluster = ReadBookCluster(book_files.main_book_stream.get(), board.position.hash_key);
  if (!cluster) return kNoMove;
  MoveWord best = kNoMove;
  // Starting below zero lets a move with a count of 0 be chosen; on a tie the move generated first
  // stays.
  std::int64_t best_played = -1;
  for (const MoveWord move : PseudoLegalMoves(board)) {
    // The generator does not check king safety, so moves that leave the king attacked are dropped
    // here.
    if (!LeavesKingSafe(board.position, move, board.side)) continue;
    const Board after = AfterMove(board, move);
    const BookRecord* record =
        cluster->Find(BookKey(board.position.hash_key, after.position.hash_key, board.side));
    if (record && PlayedOf(record->word) > best_played) {
      best = move;
      best_played = PlayedOf(record->word);
    }
  }
  return best;
}
