#include "tablebase/cache.h"

#include <algorithm>
#include <bit>
#include <new>
#include <utility>

#include "common/memory.h"
#include "common/shared.h"
#include "tablebase/files.h"

namespace {

using BlockKey = std::uint64_t;
using SlotNumber = std::int32_t;

constexpr BlockKey kNoBlock = 0;  // there is no table 0
constexpr SlotNumber kNoSlot = -1;

// All its links are slot numbers. A slot that holds a block is in the order of use and in the
// chain of its bucket; one that holds none is on the free list, which runs through `next`.
struct CacheSlot {
  BlockKey key = kNoBlock;
  std::size_t size = 0;  // what lies beyond is left over from another block
  SlotNumber newer = kNoSlot, older = kNoSlot;
  SlotNumber next = kNoSlot;
};

// Everything is allocated when the cache is set up, so that a probe allocates nothing.
struct Cache {
  bool set_up = false;
  std::size_t slot_count = 0;
  AlignedArray<std::uint8_t> blocks;  // kBlockSize bytes for each slot
  std::unique_ptr<CacheSlot[]> slots;
  std::unique_ptr<SlotNumber[]> buckets;  // the first slot of each chain
  std::size_t bucket_mask = 0;
  SlotNumber newest = kNoSlot, oldest = kNoSlot, free = kNoSlot;
};

// The one cache of table blocks, which every thread probes under its lock.
alignas(kCacheLine) SpinLock cache_lock;
Cache cache;

BlockKey KeyOf(int table, TableSide side, std::uint64_t block) {
  return (block * TableDescriptorTable.size() + table) * 2 + side;
}

SlotNumber& BucketOf(BlockKey key) {
  return cache.buckets[(key * 0x9e3779b97f4a7c15) >> 32 & cache.bucket_mask];
}

BlockData DataOf(SlotNumber slot) {
  return BlockData(&cache.blocks[slot * kBlockSize], kBlockSize);
}

void EmptyCache() {
  for (std::size_t slot = 0; slot < cache.slot_count; ++slot) {
    cache.slots[slot] = {.next = slot + 1 < cache.slot_count ? SlotNumber(slot + 1) : kNoSlot};
  }
  if (cache.buckets) std::fill_n(cache.buckets.get(), cache.bucket_mask + 1, kNoSlot);
  cache.newest = cache.oldest = kNoSlot;
  cache.free = cache.slot_count > 0 ? 0 : kNoSlot;
}

void Unlink(SlotNumber number) {
  CacheSlot& slot = cache.slots[number];
  (slot.newer == kNoSlot ? cache.newest : cache.slots[slot.newer].older) = slot.older;
  (slot.older == kNoSlot ? cache.oldest : cache.slots[slot.older].newer) = slot.newer;
}

void MakeNewest(SlotNumber number) {
  CacheSlot& slot = cache.slots[number];
  slot.newer = kNoSlot;
  slot.older = cache.newest;
  (cache.newest == kNoSlot ? cache.oldest : cache.slots[cache.newest].newer) = number;
  cache.newest = number;
}

SlotNumber Find(BlockKey key) {
  SlotNumber number = BucketOf(key);
  while (number != kNoSlot && cache.slots[number].key != key) number = cache.slots[number].next;
  return number;
}

// A free slot, or else the one used longest ago, taken out of its chain.
SlotNumber TakeSlot() {
  if (cache.free != kNoSlot) return std::exchange(cache.free, cache.slots[cache.free].next);
  const SlotNumber number = cache.oldest;
  Unlink(number);
  SlotNumber* link = &BucketOf(cache.slots[number].key);
  while (*link != number) link = &cache.slots[*link].next;
  *link = cache.slots[number].next;
  return number;
}

// Empty if the block cannot be read. Valid for as long as the lock is held.
std::span<const std::uint8_t> CacheBlockFetch(int table, TableSide side, std::uint64_t block) {
  const BlockKey key = KeyOf(table, side, block);
  SlotNumber number = Find(key);
  if (number != kNoSlot) {
    Unlink(number);
  } else {
    number = TakeSlot();
    CacheSlot& slot = cache.slots[number];
    const std::optional<std::size_t> size = TableReadBlock(table, side, block, DataOf(number));
    if (!size) {
      slot = {.next = std::exchange(cache.free, number)};
      return {};
    }
    slot = {.key = key, .size = *size, .next = std::exchange(BucketOf(key), number)};
  }
  MakeNewest(number);
  return DataOf(number).first(cache.slots[number].size);
}

}  // namespace

bool TablebaseSetCacheMemory(std::int64_t bytes) {
  TablebaseCloseAllFiles();
  cache = {};
  if (bytes < 0) return false;  // no memory has so much
  const std::size_t slot_count = std::min<std::uint64_t>(bytes / kCacheSlotBytes, INT32_MAX);
  if (slot_count > 0) {
    // The blocks first: the slots are built as they are allocated, which for a size beyond the
    // memory would take all there is before the blocks could fail.
    const std::size_t buckets = std::bit_ceil(slot_count);
    cache.blocks = AlignedMalloc<std::uint8_t>(slot_count * kBlockSize);
    if (cache.blocks) cache.slots.reset(new (std::nothrow) CacheSlot[slot_count]);
    if (cache.slots) cache.buckets.reset(new (std::nothrow) SlotNumber[buckets]);
    if (!cache.buckets) {
      cache = {};
      return false;
    }
    cache.bucket_mask = buckets - 1;
  }
  cache.slot_count = slot_count;
  cache.set_up = true;
  EmptyCache();
  return true;
}

bool CacheIsSetUp() { return cache.set_up; }

void CacheReset() {
  TablebaseCloseAllFiles();
  EmptyCache();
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
