// The parallel search. A node that has searched a move offers the rest to idle threads; each takes
// a copy of the node, and draws moves from the node's own selection until none is left.
#pragma once

#include <cstdint>

#include "search/move_step.h"
#include "search/settings.h"

constexpr int kBlocksPerThread = 64;

// Changed under SplitLock, and read by every node: a word of its own on its own cache line.
alignas(kCacheLine) inline Shared<int> helpers_idle = 0;

struct alignas(kCacheLine) SplitStatistics {
  int split_count = 0;
  int split_abort_count = 0;
  int peak_blocks_used = 0;
};

// The present search's splits, kept by all threads under SplitLock, so on a line of their own.
inline SplitStatistics split_statistics;  // under SplitLock

// Brings the number of threads to thread_limit, or as near as the system allows; a thread that
// cannot be had is reported, and the search does without it. Only while the main thread searches
// alone.
void StartHelperThreads();

// `starting_count` is the block's node count when the node was entered.
inline bool WorthSplitting(const SmpBlock& block, std::uint64_t starting_count) {
  // The thread's own count first: every node asks, and the idle count is a line that other
  // threads write.
  return std::int64_t(block.node_count - starting_count) > search_settings.split_min_nodes &&
         helpers_idle > 0;
}

// True if a group has searched all the remaining moves, and `node` holds the outcome.
bool TrySplit(SmpBlock& block, Node& node, Side side);

// What a block that takes over the node at `ply` needs for its repetition tests: the keys of the
// game, and those of the path up to and including the node's own.
void CopyRepetitionKeys(const SmpBlock& from, SmpBlock& to, int ply);

// The nodes of the whole search, those that the threads have not handed in yet among them.
std::uint64_t NodesSoFar();
