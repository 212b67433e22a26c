// The book files: an index of 32,768 cluster offsets, the clusters of 16-byte records, and a
// version word at the end. Every number in them is little-endian, whatever the host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "common/file.h"
#include "common/move.h"
#include "common/position.h"

// A move of a position as the book knows it.
struct BookRecord {
  std::uint64_t key = 0;
  std::uint32_t word = 0;  // the played count (or a selection percentage) below the flags byte
  float learn = 0.0f;      // pawns

  bool operator==(const BookRecord&) const = default;
};

// The bits of a record's flags byte. The annotation marks come from the source games, and the
// probe also sets kMistake to screen a move out and kGood to prefer one.
enum BookFlag : std::uint32_t {
  kBlunder = 1,     // "??"
  kMistake = 2,     // "?"
  kEven = 4,        // "="
  kGood = 8,        // "!"
  kBrilliant = 16,  // "!!"
  kBlackWon = 32,   // also set by a game without a result
  kDrawn = 64,
  kWhiteWon = 128,  // also set by a game without a result
};

constexpr int kBookIndexSlots = 32768;
constexpr int kBookIndexBytes = 4 * kBookIndexSlots;
constexpr int kBookRecordBytes = 16;
constexpr int kMaxClusterRecords = 8000;  // the most that the engine reads, changes and writes back
constexpr int kFlagsShift = 24;
constexpr std::uint32_t kPlayedMask = (1u << kFlagsShift) - 1;
constexpr int kSlotShift = 49;

constexpr std::uint32_t PlayedOf(std::uint32_t word) { return word & kPlayedMask; }
constexpr std::uint32_t FlagsOf(std::uint32_t word) { return word >> kFlagsShift; }

// The book's name for a move: the parent's key on top, so that all the moves of one position share
// a cluster, and below it the child's, complemented for a move of Black's.
constexpr std::uint64_t BookKey(HashKey parent, HashKey child, Side mover) {
  constexpr std::uint64_t kChildBits = (std::uint64_t{1} << 48) - 1;
  const HashKey child_key = mover == kWhite ? child : ~child;
  return (parent & ~kChildBits) | (child_key & kChildBits);
}

constexpr int BookSlot(HashKey parent) { return int(parent >> kSlotShift); }

// The version word of books that this program writes and reads: major * 65,536 + minor.
std::int32_t BookVersion();
constexpr std::int32_t kOldestBookVersion = 23 << 16;

std::uint32_t GetLEInt32(const std::uint8_t* bytes);
float GetLEFloat(const std::uint8_t* bytes);
std::uint64_t GetLEInt64(const std::uint8_t* bytes);
void PutLEInt32(std::uint32_t value, std::uint8_t* bytes);
void PutLEFloat(float value, std::uint8_t* bytes);
void PutLEInt64(std::uint64_t value, std::uint8_t* bytes);

BookRecord DecodeBookRecord(const std::uint8_t* bytes);
void EncodeBookRecord(const BookRecord& record, std::uint8_t* bytes);

// The learned value in centipawns, as the probe weighs it. A value that is no number counts as 0,
// and a huge one as the largest that can matter.
int LearnCentipawns(float learn);

// The moves of one index slot, as they lie in a book.
struct BookCluster {
  std::int64_t offset = 0;  // of its count; the records follow
  std::vector<BookRecord> records;

  // The first record with this key.
  BookRecord* Find(std::uint64_t key);
};

// The cluster of the slot that holds the position with this key, or nothing when the slot is
// empty. A damaged cluster (outside the file, or cut short) reads as none; of one longer than the
// engine handles, the first kMaxClusterRecords are read, and that is reported.
std::optional<BookCluster> ReadBookCluster(std::FILE* book, HashKey position_key);

// The same for the cluster whose count lies at `offset`.
std::optional<BookCluster> ReadBookClusterAt(std::FILE* book, std::int64_t offset);

// Writes the records of a cluster read from this book back in their place, and flushes the
// file. The count and all other clusters stay as they are.
bool WriteBookCluster(std::FILE* book, const BookCluster& cluster);

// The offsets of the index, one by slot; an offset of 0 or less means an empty slot. Nothing when
// the index cannot be read whole.
std::optional<std::vector<std::int64_t>> ReadBookIndex(std::FILE* book);

// book.bin, probed last and the one that learning writes into; books.bin, the selection book that
// every new game begins with; bookc.bin, the selection book against computers. first_book_stream
// is the selection book in force: one of the last two, an opponent's own book, or none.
struct BookFiles {
  File main_book_stream;
  File start_book_stream;
  File computer_book_stream;
  std::FILE* first_book_stream = nullptr;
};
inline BookFiles book_files;

// Opens (again) the book files that lie in bookpath; start-up calls it.
void OpenBookFiles();

// Opens book.bin and books.bin, when no main book is open; the computer book stays as it is.
void OpenMainAndStartBooks();

// Closes every book.
void CloseBookFiles();

// The opponent's most played book reply in `board`, which is after the engine's move.
MoveWord BookReplyForPonder(const Board& board);
