// The pawn hash table: what is known about pawn structures, shared by all threads without a lock.
#pragma once

#include <cstddef>

#include "common/block.h"

constexpr std::size_t kPawnEntryBytes = sizeof(PawnHashEntry);
constexpr std::size_t kDefaultPawnEntries = 16'384;

// 0 until a table has been allocated; the evaluation then does without it. The size of the one
// pawn table.
inline std::size_t pawn_table_entries = 0;

// An empty table of this many entries, a power of two. On failure the old table stays.
bool ResizePawnTable(std::size_t entries);

void ClearPawnTable();

// Starts to fetch the entry of the position's pawns, for an evaluation soon after.
void PrefetchPawnEntry(const Position& position);

// Makes `copy` the entry of the position's pawns, from the table or by working it out.
void FetchPawnEntry(const Position& position, PawnHashEntry& copy);
