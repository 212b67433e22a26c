// The transposition table, and the path table that keeps the lines behind its exact scores. All
// threads use both without a lock.
#pragma once

#include <cstddef>
#include <optional>

#include "board/keys.h"
#include "common/block.h"

constexpr std::size_t kTransRefEntryBytes = 16;
constexpr std::size_t kPathEntryBytes = 280;
constexpr std::size_t kDefaultTransRefEntries = 524'288;
constexpr std::size_t kDefaultPathEntries = 32'768;

// 0 until a table has been allocated; the search then does without it. One size for each of the
// two tables the process has.
inline std::size_t trans_ref_entries = 0;
inline std::size_t path_table_entries = 0;

// An empty table of this many entries, a power of two from 16 up. On failure the old table stays.
bool ResizeTransRefTable(std::size_t entries);
bool ResizePathTable(std::size_t entries);

// Empties both, and the pawn table.
void ClearHashTables();

// Entries of earlier searches are replaced first.
void AgeHashTables();

enum class Bound { kNone, kLower, kUpper, kExact };

constexpr int kTablebaseDepth = 256;  // marks a value from the endgame tables

struct TableAnswer {
  std::optional<int> cutoff;
  bool null_move_is_pointless = false;
};

// For the block's position with `side` to move. Sets table_move[ply], and reports the line of an
// exact value inside the window.
TableAnswer TransRefProbe(SmpBlock& block, int ply, int depth, Side side, int alpha, int beta);

// The line of an exact value is taken from ply_variation[ply - 1].
void TransRefStore(const SmpBlock& block, int ply, int depth, Side side, Bound type, int value,
                   MoveWord move);

// The position's best move alone. What comes out of the table may be anything.
void TransRefStoreMove(const Board& board, MoveWord move);
MoveWord TransRefMove(const Board& board);

// Starts to fetch the position's entries, so that a probe soon after need not wait for memory.
void PrefetchTransRef(const Position& position, Side side);
// The same for a key that already has the side to move folded in.
void PrefetchTransRef(HashKey key_with_side);
