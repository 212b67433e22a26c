// The catalogue of the 440 endgame tables, by number.
//
// A name such as "kqkr" lists the men of two sides. A table has one "side" for each of them: the
// values of all the positions with that one to move. In a table, the first plays up the board.
#pragma once

#include <array>
#include <cstdint>

constexpr int kTableCount = 440;
constexpr int kMaxTableMen = 6;

enum TableSide : int { kFirstListed, kSecondListed };

template <typename T>
using ByTableSide = std::array<T, 2>;

enum TableFlag : int {
  kOneFileBothSides = 1,  // both sides have the same men, and only the first is stored
  kTwoByteEntries = 2,    // some mate is too far away for one byte
  kSplitFiles = 4,        // a side is cut into pieces of 2 GB
};

struct TableDescriptor {
  char name[kMaxTableMen + 1];
  std::uint8_t flags;
  ByTableSide<std::uint64_t> entry_count;  // a side ends with its last possible position
};

// The numbers begin at 1, so that a sign can be put on them.
extern const std::array<TableDescriptor, kTableCount + 1> TableDescriptorTable;

// The side whose files and whose numbering serve `side`.
constexpr TableSide StoredSide(const TableDescriptor& table, TableSide side) {
  return table.flags & kOneFileBothSides ? kFirstListed : side;
}

constexpr int EntryBytes(const TableDescriptor& table) {
  return table.flags & kTwoByteEntries ? 2 : 1;
}
