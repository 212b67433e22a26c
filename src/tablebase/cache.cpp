#include "tablebase/cache.h"

#include <list>
#include <unordered_map>

#include "common/memory.h"
#include "common/shared.h"
#include "tablebase/files.h"

namespace {

using BlockKey = std::uint64_t;

constexpr BlockKey kNoBlock = 0;  // there is no table 0

struct CacheSlot {
  BlockData data;
  std::size_t size = 0;  // what lies beyond is left over from another block
  BlockKey key = kNoBlock;
};

struct Cache {
  bool set_up = false;
  AlignedArray<std::uint8_t> buffer;
  std::size_t slot_count = 0;
  std::list<CacheSlot> slots;  // those carved out of the buffer so far, the last used first
  std::unordered_map<BlockKey, std::list<CacheSlot>::iterator> slot_of_block;
};

alignas(kCacheLine) SpinLock cache_lock;
Cache cache;

BlockKey KeyOf(int table, TableSide side, std::uint64_t block) {
  return (block * TableDescriptorTable.size() + table) * 2 + side;
}

// An empty slot at the end of the list: a new one while the buffer lasts, then the least used.
std::list<CacheSlot>::iterator FreeSlot() {
  const bool has_empty_slot = !cache.slots.empty() && cache.slots.back().key == kNoBlock;
  if (!has_empty_slot && cache.slots.size() < cache.slot_count) {
    cache.slots.push_back({BlockData(&cache.buffer[cache.slots.size() * kBlockSize], kBlockSize)});
  }
  const auto slot = std::prev(cache.slots.end());
  cache.slot_of_block.erase(slot->key);
  slot->key = kNoBlock;
  return slot;
}

std::span<const std::uint8_t> Use(std::list<CacheSlot>::iterator slot) {
  cache.slots.splice(cache.slots.begin(), cache.slots, slot);
  return slot->data.first(slot->size);
}

// Empty if the block cannot be read. Valid for as long as the lock is held.
std::span<const std::uint8_t> CacheBlockFetch(int table, TableSide side, std::uint64_t block) {
  const BlockKey key = KeyOf(table, side, block);
  if (const auto hit = cache.slot_of_block.find(key); hit != cache.slot_of_block.end()) {
    return Use(hit->second);
  }

  const auto slot = FreeSlot();
  const std::optional<std::size_t> size = TableReadBlock(table, side, block, slot->data);
  if (!size) return {};
  slot->size = *size;
  slot->key = key;
  cache.slot_of_block[key] = slot;
  return Use(slot);
}

}  // namespace

bool TablebaseSetCacheMemory(std::int64_t bytes) {
  TablebaseCloseAllFiles();
  cache = {};
  if (bytes < 0) return false;  // no memory has so much
  const std::size_t slot_count = bytes / kCacheSlotBytes;
  if (slot_count > 0) {
    cache.buffer = AlignedMalloc<std::uint8_t>(slot_count * kBlockSize);
    if (!cache.buffer) return false;
  }
  cache.slot_count = slot_count;
  cache.set_up = true;
  return true;
}

bool CacheIsSetUp() { return cache.set_up; }

void CacheReset() {
  TablebaseCloseAllFiles();
  cache.slots.clear();
  cache.slot_of_block.clear();
}

bool CacheHasSlots() { return cache.slot_count > 0; }

std::optional<int> CacheEntryFetch(int table, TableSide side, std::uint64_t index) {
  const std::size_t width = EntryBytes(TableDescriptorTable[table]);
  const std::size_t offset = index * width % kBlockSize;

  const std::lock_guard guard(cache_lock);
  const auto block = CacheBlockFetch(table, side, index * width / kBlockSize);
  if (offset + width > block.size()) return std::nullopt;
  if (width == 1) return std::int8_t(block[offset]);
  return std::int16_t(block[offset] | block[offset + 1] << 8);
}
