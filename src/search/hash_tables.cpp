#include "search/hash_tables.h"

#include <bit>

#include "common/memory.h"
#include "evaluate/pawn_table.h"
#include "evaluate/search_terms.h"
#include "search/lines.h"

namespace {

constexpr int kValueOffset = 1 << 16;
constexpr int kAges = 512;

struct EntryData {
  std::uint64_t value : 17;  // plus kValueOffset
  std::uint64_t depth : 15;
  std::uint64_t move : kMoveWordBits;
  std::uint64_t type : 2;
  std::uint64_t age : 9;
};

// The second word is the key XOR the first, so an entry torn by two writers reads as a miss and
// the table needs no lock.
struct TransRefEntry {
  Shared<std::uint64_t> data, check;
};

using Bucket = std::array<TransRefEntry, 4>;  // one cache line

// Two writers can mix their lines here, so whoever uses a line checks its moves first.
struct PathEntry {
  Shared<HashKey> key;
  Shared<int> count;
  Shared<int> stamp;  // table_age + 1, so that an empty entry is always out of date
  std::array<Shared<MoveWord>, kMaxPly + 1> moves;
};

using PathBucket = std::array<PathEntry, 16>;

static_assert(sizeof(TransRefEntry) == kTransRefEntryBytes && sizeof(PathEntry) == kPathEntryBytes);

// The two tables, shared by every thread of every search, with the masks and the age that each
// probe reads. They are as many as the tables, so they stay words of their own, out of any record.
AlignedArray<Bucket> TransRefTable;
AlignedArray<PathBucket> PathTable;
std::size_t trans_ref_mask = 0;
std::size_t path_table_mask = 0;
unsigned table_age = 0;  // of the search under way, counted modulo kAges

template <typename AnyBucket>
bool Resize(AlignedArray<AnyBucket>& table, std::size_t entries, std::size_t& mask) {
  const std::size_t buckets = entries / std::tuple_size_v<AnyBucket>;
  if (!AlignedRemalloc(table, buckets)) return false;
  mask = buckets - 1;
  return true;
}

void Write(TransRefEntry& entry, HashKey key, EntryData data) {
  const auto word = std::bit_cast<std::uint64_t>(data);
  entry.data = word;
  entry.check = key ^ word;
}

// The key's entry and a copy of its data, or no entry.
std::pair<TransRefEntry*, EntryData> Find(HashKey key) {
  if (!TransRefTable) return {};
  for (TransRefEntry& entry : TransRefTable[key & trans_ref_mask]) {
    const std::uint64_t word = entry.data;
    if ((word ^ entry.check) == key) return {&entry, std::bit_cast<EntryData>(word)};
  }
  return {};
}

// The key's own entry, else the shallowest of an earlier search, else the shallowest of all; of
// those that are alike, the first.
TransRefEntry& EntryToReplace(HashKey key) {
  constexpr unsigned kOfThisSearch = 1 << 15;
  Bucket& bucket = TransRefTable[key & trans_ref_mask];
  unsigned least = ~0u;
  for (unsigned i = 0; i < bucket.size(); ++i) {
    const std::uint64_t word = bucket[i].data;
    if ((word ^ bucket[i].check) == key) return bucket[i];
    const auto data = std::bit_cast<EntryData>(word);
    const unsigned worth = 1 + data.depth + kOfThisSearch * (data.age == table_age);
    least = std::min(least, worth * unsigned(bucket.size()) + i);
  }
  return bucket[least % bucket.size()];
}

// The table counts a mate from the node, the search from the root.
int MoveMateBy(int value, int plies) {
  if (value > kMateBand) return value - plies;
  return value < -kMateBand ? value + plies : value;
}

void StorePath(HashKey key, const Variation& line, int ply) {
  if (!PathTable) return;
  const int stamp = int(table_age) + 1;
  for (PathEntry& entry : PathTable[key & path_table_mask]) {
    if (entry.key != key && entry.stamp == stamp) continue;
    entry.key = key;
    entry.stamp = stamp;
    const int count = std::clamp(line.pathl - ply, 0, kMaxPly + 1 - ply);
    entry.count = count;
    std::copy_n(&line.moves[ply], count, entry.moves.begin());
    return;
  }
}

// Continues a line that ends at this ply.
void AppendPath(HashKey key, Variation& line, int ply) {
  if (!PathTable) return;
  for (PathEntry& entry : PathTable[key & path_table_mask]) {
    if (entry.key != key) continue;
    // A count torn by another writer must still leave the line inside its array.
    line.pathl = ply + std::clamp<int>(entry.count, 0, kMaxPly - ply);
    std::copy_n(entry.moves.begin(), line.pathl - ply, &line.moves[ply]);
    if (line.end_kind == LineEnd::kHashHit && line.pathl < kMaxPly) {
      line.end_kind = LineEnd::kSearched;
    }
    entry.stamp = int(table_age) + 1;
    return;
  }
}

}  // namespace

bool ResizeTransRefTable(std::size_t entries) {
  if (!Resize(TransRefTable, entries, trans_ref_mask)) return false;
  trans_ref_entries = entries;
  return true;
}

bool ResizePathTable(std::size_t entries) {
  if (!Resize(PathTable, entries, path_table_mask)) return false;
  path_table_entries = entries;
  return true;
}

void ClearHashTables() {
  table_age = 0;
  ZeroPages(TransRefTable);
  ZeroPages(PathTable);
  ClearPawnTable();
}

void AgeHashTables() { table_age = (table_age + 1) % kAges; }

TableAnswer TransRefProbe(SmpBlock& block, int ply, int depth, Side side, int alpha, int beta) {
  const HashKey key = KeyWithSide(block.board_state, side);
  auto [entry, data] = Find(key);
  block.table_move[ply] = data.move;
  if (!entry) return {};
  if (data.age != table_age) {
    data.age = table_age;
    Write(*entry, key, data);
  }

  const int stored_value = int(data.value) - kValueOffset, stored_depth = data.depth;
  const Bound type = Bound(data.type);
  const bool at_most = type == Bound::kUpper || type == Bound::kExact;
  if (stored_depth >= depth) {
    const int value = MoveMateBy(stored_value, ply - 1);
    if (type == Bound::kExact && value > alpha && value < beta) {
      ReportLineEnd(block, ply,
                    stored_depth == kTablebaseDepth ? LineEnd::kTablebaseHit : LineEnd::kHashHit);
      AppendPath(key, block.ply_variation[ply - 1], ply);
    }
    if (type == Bound::kExact || (type == Bound::kUpper && value <= alpha) ||
        (type == Bound::kLower && value >= beta)) {
      return {value};
    }
  }
  return {
      {},
      at_most && stored_depth >= depth - search_terms.null_reduction - 1 && stored_value < beta};
}

void TransRefStore(const SmpBlock& block, int ply, int depth, Side side, Bound type, int value,
                   MoveWord move) {
  if (!TransRefTable) return;
  const HashKey key = KeyWithSide(block.board_state, side);
  Write(EntryToReplace(key), key,
        {unsigned(MoveMateBy(value, 1 - ply) + kValueOffset), unsigned(depth), move, unsigned(type),
         table_age});
  if (type == Bound::kExact && move) StorePath(key, block.ply_variation[ply - 1], ply);
}

void TransRefStoreMove(const Board& board, MoveWord move) {
  if (!TransRefTable) return;
  const HashKey key = KeyWithSide(board.position, board.side);
  EntryData data = Find(key).second;
  data.move = move;
  Write(EntryToReplace(key), key, data);
}

MoveWord TransRefMove(const Board& board) {
  return Find(KeyWithSide(board.position, board.side)).second.move;
}

void PrefetchTransRef(const Position& position, Side side) {
  PrefetchTransRef(KeyWithSide(position, side));
}

void PrefetchTransRef(HashKey key_with_side) {
  __builtin_prefetch(TransRefTable.get() + (key_with_side & trans_ref_mask));
}
