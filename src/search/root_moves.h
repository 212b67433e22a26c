// The moves of the root, kept in order from one iteration to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/move.h"
#include "common/position.h"
#include "common/shared.h"

struct RootEntry {
  MoveWord move = kNoMove;
  std::uint64_t nodes = 0;  // spent below the move in this iteration
  bool failed_low = false;
  bool failed_high = false;
  bool no_root_split = false;
  bool no_reduction = false;
  bool searched = false;
};

// Whether a search builds the list, or its caller has filled it.
enum class RootList { kBuild, kReady };

struct RootMoves {
  // While threads search, the entries are under root_value_lock; their number does not change.
  std::vector<RootEntry> root_entries;
  Shared<bool> easy_move = false;      // the first move stands out, and needs little thought
  bool swindle_active = false;         // the tables say draw, but the engine has more material
  bool deepen_tablebase_root = false;  // the tables say win, but not by which move
};
inline RootMoves root_moves;
// The root entries' lock, which the threads contend for, on a cache line of its own.
alignas(kCacheLine) inline SpinLock root_value_lock;

// What the endgame tables say of a position at or next to the root, if they may be asked.
std::optional<int> RootTablebaseValue(const Board& board);

// Fills root_entries with the legal moves of `side` on the root block that the endgame tables
// allow, the most promising first.
void PrepareRootMoves(Side side);

// Orders and marks the list for the next iteration by the nodes that each move has taken.
void ReviseRootMoves();

// How many root moves this iteration has not yet begun. Takes the lock.
int UnsearchedRootMoves();
