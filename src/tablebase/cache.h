// The blocks of the table files that were used last. All tables and all threads share one cache,
// and one lock covers it and the files behind it.
#pragma once

#include <cstdint>
#include <optional>

#include "tablebase/descriptors.h"

// What a block costs: its 8,192 bytes, and its place in the lists.
constexpr std::int64_t kCacheSlotBytes = 8284;

// Replaces the cache by an empty one of this size, and closes the files. False if there is not
// that much memory; then, as with a size below one slot, it has no slots. Not during a search.
bool TablebaseSetCacheMemory(std::int64_t bytes);

// Whether the last TablebaseSetCacheMemory found its memory, and the cache has a size.
bool CacheIsSetUp();

// Forgets the cached blocks and closes the files, but keeps the memory. Not during a search.
void CacheReset();

bool CacheHasSlots();

// An entry of an available side as it is stored: a signed number of one or two bytes. Nothing if it
// cannot be read. Any thread may ask, if the cache has slots.
std::optional<int> CacheEntryFetch(int table, TableSide side, std::uint64_t index);
