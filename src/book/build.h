// Building a book file from moves in any number: they are sorted in runs of bounded size, the runs
// are merged in key order, and the merged positions are written as clusters under a fresh index.
// The new file takes the old one's place only once it is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/file.h"

// One move of a source game.
struct [[gnu::packed]] SortRecord {
  std::uint64_t key = 0;
  std::uint8_t flags = 0;  // annotation marks and the game's result bits
  std::uint8_t mover = 0;  // kWhiteMover when White moved, plus the game's play number
};
static_assert(sizeof(SortRecord) == 10);

constexpr std::uint8_t kWhiteMover = 128;
constexpr std::uint8_t kPlayNumberMask = 127;

struct BookLimits {
  int min_played = 0;           // fewer occurrences leave a move out
  double win_lose_ratio = 0.0;  // fewer wins than this many times the losses leave a move out
  bool counts_played = true;    // a main book counts occurrences, others keep play numbers
};

struct BookBuildCounts {
  std::int64_t dropped_rarely_played = 0;
  std::int64_t dropped_win_lose = 0;
  std::int64_t unique_positions = 0;
  std::int64_t longest_cluster = 0;
  int runs = 0;
};

struct BookBuild {
  std::string path;       // the book to replace
  std::string temp_path;  // the new one's name until it takes the book's, in the same folder
  BookLimits limits;
  std::vector<SortRecord> buffer;
  std::size_t run_capacity = 0;
  std::vector<File> runs;  // already unlinked: they vanish with the process, whatever happens
  File output;
  BookBuildCounts counts;
};

// The sort buffer's size in records; 40 MB of them.
constexpr std::size_t kSortRunRecords = 4'000'000;

// Prepares to build the book at `path`. False, with a message, when the temporary file cannot
// be made.
bool BeginBookBuild(BookBuild& build, const std::string& path, const BookLimits& limits,
                    std::size_t run_capacity = kSortRunRecords);

// Adds a move; a full buffer becomes a run. False, with a message, when the run cannot be written.
// `wrote_run` tells the caller to show that in its progress.
bool AddSortRecord(BookBuild& build, const SortRecord& record, bool& wrote_run);

// Sorts the last run, merges all of them into the temporary file and puts it in the book's place.
// `progress` is called for every record merged. False, with a message, when anything failed: the
// old book then stays as it was.
bool FinishBookBuild(BookBuild& build, void (*progress)(std::int64_t merged) = nullptr);

// Drops the temporary file and the runs.
void AbandonBookBuild(BookBuild& build);
