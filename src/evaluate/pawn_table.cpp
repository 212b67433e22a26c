#include "evaluate/pawn_table.h"

#include <bit>

#include "common/memory.h"
#include "evaluate/pawns.h"

namespace {

// The first word is the key XOR the other three, so an entry torn by two writers reads as a miss
// and the table needs no lock.
using StoredEntry = std::array<Shared<std::uint64_t>, 4>;
using EntryWords = std::array<std::uint64_t, 4>;

// One table for every thread and search, as there is one transposition table.
AlignedArray<StoredEntry> PawnHashTable;

EntryWords ToggleCheck(EntryWords words) {
  words[0] ^= words[1] ^ words[2] ^ words[3];
  return words;
}

PawnHashEntry Load(const StoredEntry& stored) {
  return std::bit_cast<PawnHashEntry>(ToggleCheck({stored[0], stored[1], stored[2], stored[3]}));
}

void Store(StoredEntry& stored, const PawnHashEntry& entry) {
  std::ranges::copy(ToggleCheck(std::bit_cast<EntryWords>(entry)), stored.begin());
}

PawnHashEntry WorkOutEntry(const Position& position) {
  PawnHashEntry entry;
  entry.key_check = position.pawn_hash_key;
  entry.score =
      ScorePawnStructure<kWhite>(position, entry) - ScorePawnStructure<kBlack>(position, entry);
  return entry;
}

}  // namespace

bool ResizePawnTable(std::size_t entries) {
  if (!AlignedRemalloc(PawnHashTable, entries)) return false;
  pawn_table_entries = entries;
  return true;
}

void ClearPawnTable() {
  ZeroPages(PawnHashTable);
  root_block.pawn_entry_copy = {};
}

void PrefetchPawnEntry(const Position& position) {
  // A run without the table has no entry to fetch, and no address to compute for one.
  if (const auto* const table = PawnHashTable.get())
    __builtin_prefetch(table + (position.pawn_hash_key & (pawn_table_entries - 1)));
}

void FetchPawnEntry(const Position& position, PawnHashEntry& copy) {
  const HashKey key = position.pawn_hash_key;
  // The key without pawns is 0, which every empty entry has too.
  if (key == 0 || !PawnHashTable) [[unlikely]] {
    copy = WorkOutEntry(position);
    return;
  }
  if (copy.key_check == key) return;
  StoredEntry& stored = PawnHashTable[key & (pawn_table_entries - 1)];
  copy = Load(stored);
  if (copy.key_check == key) return;
  copy = WorkOutEntry(position);
  Store(stored, copy);
}
