// The table files: finding them, and reading their blocks. A side of a table is one file, or for
// the largest tables several "pieces"; each may be plain or compressed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tablebase/descriptors.h"

constexpr std::size_t kBlockSize = 8192;

using BlockData = std::span<std::uint8_t, kBlockSize>;

// The memory taken for the compressed files that were found: a count of the one set of open table
// files, set when they are looked for and read by the command that reports them.
inline int tablebase_bytes = 0;

// Forgets all files, and registers those in the directories of the list, which ",", ";" or ":"
// separate. Answers the largest number of men among them, or 0. A file that cannot be the table
// that it is named for is refused with the reason, as if it were not there; so is anything that is
// not a regular file.
//
// Not during a search; and the cache must be set up afresh before the next one.
int TablebaseOpenPaths(std::string_view directories);

// Whether a stored side of a registered table has a file that has not failed. Any thread may ask.
bool TableSideAvailable(int table, TableSide side);

// Whether a file of the side was found, even if it has failed since.
bool TableSideRegistered(int table, TableSide side);

// These two are for one thread at a time, which the cache sees to.

// Reads a block of an available side, and answers how many bytes it has: fewer at the end of a
// file. A file that cannot be read gives nothing, and is not opened again.
std::optional<std::size_t> TableReadBlock(int table, TableSide side, std::uint64_t block,
                                          BlockData data);

// Files are opened again as they are needed.
void TablebaseCloseAllFiles();
