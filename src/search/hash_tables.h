// The transposition table, and the path table that keeps the lines behind its exact scores. All
// threads use both without a lock.
#pragma once

#include <cstddef>

constexpr std::size_t kTransRefEntryBytes = 16;
constexpr std::size_t kPathEntryBytes = 280;
constexpr std::size_t kDefaultTransRefEntries = 524'288;
constexpr std::size_t kDefaultPathEntries = 32'768;

// 0 until a table has been allocated; the search then does without it.
inline std::size_t trans_ref_entries = 0;
inline std::size_t path_table_entries = 0;

// An empty table of this many entries, a power of two from 16 up. On failure the old table stays.
bool ResizeTransRefTable(std::size_t entries);
bool ResizePathTable(std::size_t entries);

// Empties both, and the pawn table.
void ClearHashTables();
