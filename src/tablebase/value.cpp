#include "tablebase/value.h"

#include <algorithm>

#include "tablebase/cache.h"
#include "tablebase/files.h"

namespace {

// A byte counts towards 0 from the ends of its range as a value does, so 127 is no result.
constexpr int kByteBias = kWinIn0 - INT8_MAX;

// The two bytes that are left over make one more move each way.
int ValueOfByte(int byte) {
  if (byte == INT8_MIN) return kByteBias;
  if (byte == INT8_MIN + 1) return -kByteBias;
  if (byte == 0) return kTableDraw;
  return byte > 0 ? byte + kByteBias : byte - kByteBias;
}

// "kppkp" has one-byte entries, although seven of its losses are one move too long for a byte.
bool IsOverlongLoss(int table, TableSide side, std::uint64_t index) {
  constexpr int kKppkp = 36;
  static constexpr std::uint64_t kIndices[] = {56'802'428, 56'811'076, 56'849'992, 56'858'640,
                                               59'592'489, 67'775'659, 71'071'628};
  return table == kKppkp && side == kSecondListed && std::ranges::count(kIndices, index) > 0;
}

}  // namespace

int TableValueAt(int table, TableSide side, std::uint64_t index) {
  const TableDescriptor& descriptor = TableDescriptorTable[table];
  if (!CacheHasSlots() || !TableSideRegistered(table, side) ||
      index >= descriptor.entry_count[side]) {
    return kNoResult;
  }
  if (IsOverlongLoss(table, side, index)) return ValueOfByte(INT8_MIN + 1) + 1;

  const std::optional<int> entry = CacheEntryFetch(table, side, index);
  if (!entry || *entry < kLossIn0) return kNoResult;
  return descriptor.flags & kTwoByteEntries ? *entry : ValueOfByte(*entry);
}
