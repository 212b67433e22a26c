#include "search/split.h"

#include <unistd.h>

#include "board/draw.h"
#include "common/limits.h"
#include "common/memory.h"
#include "common/output.h"
#include "common/threads.h"
#include "search/poll.h"
#include "search/root.h"
#include "search/settings.h"

namespace {

// One thread's split blocks.
struct alignas(kCacheLine) BlockPool {
  AlignedArray<SmpBlock> blocks;
  Shared<Bitboard> in_use;  // one bit a block; changed under SplitLock
};

// The split blocks of every thread there can be, allocated once for the life of the threads.
std::array<BlockPool, kMaxThreads> SplitBlockTable;

// Under SplitLock: handing out blocks and threads, and taking them back.

SmpBlock* ClaimFrom(BlockPool& pool) {
  const int index = LowBit(~pool.in_use);
  if (!pool.blocks || index == kBlocksPerThread) return nullptr;
  pool.in_use += Bit(index);
  return &pool.blocks[index];
}

SmpBlock* ClaimSplitBlock(int thread) {
  if (SmpBlock* const block = ClaimFrom(SplitBlockTable[thread])) return block;

  // Counted over the whole run, so that the warning comes a few times at most.
  constexpr int kMostWarnings = 5;
  static int claim_failures = 0;
  const bool warn = claim_failures < kMostWarnings;
  claim_failures += warn;
  if (warn) {
    EmitMessage(kShowGeneral, "WARNING.  optimal SMP block cannot be allocated, thread %d\n",
                thread);
  }
  for (BlockPool& pool : SplitBlockTable) {
    if (SmpBlock* const block = ClaimFrom(pool)) return block;
  }
  if (warn) EmitMessage(kShowGeneral, "ERROR.  no SMP block can be allocated\n");
  return nullptr;
}

void ReleaseSplitBlock(SmpBlock& block) {
  block.node_count = 0;
  for (BlockPool& pool : SplitBlockTable) {
    SmpBlock* const first = pool.blocks.get();
    if (first && std::greater_equal()(&block, first) &&
        std::less()(&block, first + kBlocksPerThread)) {
      pool.in_use -= Bit(int(&block - first));
      return;
    }
  }
}

// The split nodes whose groups are at work, so that a thread that comes free can join one. Changed
// under SplitLock; read without it only to see whether taking it is worth while. There is one
// table for all threads, as there is one SplitLock.
constexpr int kMostOpenSplits = 64;
std::array<Shared<SmpBlock*>, kMostOpenSplits> open_splits;

void OpenSplit(SmpBlock& block) {
  const auto free = std::ranges::find(open_splits, nullptr, &Shared<SmpBlock*>::Load);
  if (free != open_splits.end()) *free = &block;
}

void CloseSplit(const SmpBlock& block) {
  const auto entry = std::ranges::find(open_splits, &block, &Shared<SmpBlock*>::Load);
  if (entry != open_splits.end()) *entry = nullptr;
}

bool HasWorkFor(const SmpBlock& block, int thread) {
  return !block.split.all_moves_taken && !block.abandon &&
         !(block.split.helper_threads & 1u << thread);
}

void CountSplit() {
  int blocks_used = 0;
  for (int thread = 0; thread <= helpers_alive; ++thread) {
    blocks_used += PopCount(SplitBlockTable[thread].in_use);
  }
  split_statistics.peak_blocks_used = std::max(split_statistics.peak_blocks_used, blocks_used);
  ++split_statistics.split_count;
}

void SetIdle(ThreadSlot& slot, bool idle) {
  helpers_idle += idle - slot.idle;
  slot.idle = idle;
}

void GiveWork(ThreadSlot& slot, SmpBlock& block) {
  SetIdle(slot, false);
  slot.work.store(&block, std::memory_order_release);
}

bool Recruit(SmpBlock& parent, int thread) {
  SmpBlock* const child = ClaimSplitBlock(thread);
  if (!child) return false;
  child->owner_thread = thread;
  child->split_parent = &parent;
  child->abandon = false;
  parent.split.helper_blocks[thread] = child;
  parent.split.helper_threads = parent.split.helper_threads | 1u << thread;
  ++parent.split.helper_count;
  GiveWork(ThreadSlots[thread], *child);
  return true;
}

// The owner and some idle threads; the root takes them all.
bool FormGroup(SmpBlock& block) {
  const int size =
      block.split.split_ply == 1 ? kMaxThreads : search_settings.split_group_size.Load();
  if (size < 2 || helpers_idle == 0 || block.abandon) return false;
  block.split.all_moves_taken = false;
  if (!Recruit(block, block.owner_thread)) return false;
  for (int thread = 0; thread <= helpers_alive && block.split.helper_count < size; ++thread) {
    if (ThreadSlots[thread].idle) Recruit(block, thread);
  }
  OpenSplit(block);
  CountSplit();
  return true;
}

// A thread that comes free joins the group with the deepest work left, whatever its size. Not one
// that it belongs to already: its block there holds the path to what it waits for.
bool JoinOpenSplit(int thread) {
  const auto open = [thread](const Shared<SmpBlock*>& entry) {
    const SmpBlock* const block = entry;
    return block && HasWorkFor(*block, thread);
  };
  if (std::ranges::none_of(open_splits, open)) return false;

  const std::lock_guard guard(SplitLock);
  if (!ThreadSlots[thread].idle) return false;
  SmpBlock* best = nullptr;
  for (SmpBlock* const block : open_splits) {
    if (!block || !HasWorkFor(*block, thread)) continue;
    if (!best || block->split.split_depth > best->split.split_depth) best = block;
  }
  return best && Recruit(*best, thread);
}

// Stops all the work below a block, but for that of `spared`.
void StopSplitTree(SmpBlock& block, const SmpBlock* spared = nullptr) {
  for (SmpBlock* const helper : block.split.helper_blocks) {
    if (!helper || helper == spared) continue;
    helper->abandon = true;
    StopSplitTree(*helper);
  }
}

void AddCounters(SearchCounters& sum, const SearchCounters& part) {
  using C = SearchCounters;
  for (const auto counter :
       {&C::cutoff_count, &C::first_move_cutoffs, &C::evaluation_count, &C::tablebase_probe_count,
        &C::tablebase_hit_count, &C::extension_count, &C::quiescence_check_count,
        &C::reduction_count, &C::pruned_move_count}) {
    sum.*counter += part.*counter;
  }
}

void MergeHelperResult(SmpBlock& parent, const SmpBlock& child, const Node& node) {
  SplitPoint& split = parent.split;
  parent.node_count += child.node_count;
  AddCounters(parent.counters, child.counters);
  if (Stopped(child) || node.best <= split.split_best_value) return;

  if (node.best >= node.beta) {
    ++split_statistics.split_abort_count;
    StopSplitTree(parent, &child);
  }
  const std::lock_guard guard(split.block_lock);
  split.split_best_value = node.best;
  split.best_split_move = node.best_move;
  parent.ply_variation[node.ply] = child.ply_variation[node.ply];
  parent.killer_moves = child.killer_moves;
}

// The last to leave wakes the owner, unless that is helping elsewhere and will see for itself.
void LeaveGroup(SmpBlock& parent, SmpBlock& child) {
  parent.split.helper_blocks[child.owner_thread] = nullptr;
  parent.split.helper_threads = parent.split.helper_threads & ~(1u << child.owner_thread);
  ReleaseSplitBlock(child);
  ThreadSlot& owner = ThreadSlots[parent.owner_thread];
  if (--parent.split.helper_count > 0) return;
  CloseSplit(parent);
  if (owner.idle && owner.awaited == &parent) GiveWork(owner, parent);
}

// Without SplitLock: the search itself.

// Each thread fills its own block, so that the copies are made side by side.
void CopyNode(SmpBlock& parent, SmpBlock& child) {
  const int ply = parent.split.split_ply;
  child.board_state = parent.board_state;
  child.pawn_entry_copy = parent.pawn_entry_copy;
  child.counters = {};
  child.ply_state[1] = parent.ply_state[1];
  child.ply_state[ply] = parent.ply_state[ply];
  child.king_in_check[ply] = parent.king_in_check[ply];
  child.move_list_end[ply] = 0;
  child.ply_variation[ply] = {};  // what the block found before belongs to another node
  CopyRepetitionKeys(parent, child, ply);
  const std::lock_guard guard(parent.split.block_lock);
  child.killer_moves = parent.killer_moves;
}

template <Side side>
SelectedMove TakeSharedMove(SmpBlock& parent, const SmpBlock& child, int ply) {
  if (ply == 1) return SelectRootMove(child);
  const std::lock_guard guard(parent.split.block_lock);
  return SelectMoveOrEvasion<side>(parent, ply);
}

// Returns the node as this thread has seen it.
template <Side side>
Node SearchSplitNode(SmpBlock& parent, SmpBlock& block) {
  SplitPoint& split = parent.split;
  Node node = {split.split_alpha, split.split_beta, split.split_depth, split.split_ply};
  const MoveScreen screen = ScreenFor<side>(block, node);
  const auto search = node.ply == 1 ? SearchRootMove<side> : SearchMove<side>;
  while (node.best < node.beta && !Stopped(block)) {
    const SelectedMove next = TakeSharedMove<side>(parent, block, node.ply);
    if (!next.move) break;
    node.moves_searched = split.split_moves_searched;
    if (const int value = search(block, node, screen, next); value != kNotSearched) {
      RecordValue(node, next.move, value);
      split.split_moves_searched.AtomicIncrement();
    }
  }
  split.all_moves_taken = true;
  return node;
}

// Null when the thread must end. The main thread keeps watching the clock and the input meanwhile.
SmpBlock* WaitForWork(int thread, const SmpBlock* awaited) {
  constexpr useconds_t kNapMicroseconds = 1000;
  ThreadSlot& slot = ThreadSlots[thread];
  for (Backoff backoff; !slot.work.load(std::memory_order_acquire); backoff.Wait()) {
    if (slot.must_exit) return nullptr;
    if (!SearchIsRunning()) {
      usleep(kNapMicroseconds);
    } else if (JoinOpenSplit(thread)) {
      continue;
    }
    if (thread != 0) continue;
    if (backoff.IsLong()) poll_countdown = 0;
    PollWhenDue(thread, awaited->split.split_ply);
  }
  return slot.work.exchange(nullptr, std::memory_order_relaxed);
}

// Works wherever the thread is sent, until the group of `awaited` has finished; without one, until
// the thread must end.
void HelperWaitLoop(int thread, SmpBlock* awaited) {
  for (SmpBlock* block; (block = WaitForWork(thread, awaited)) != awaited;) {
    SmpBlock& parent = *block->split_parent;
    CopyNode(parent, *block);
    const Node node = parent.split.split_side == kWhite ? SearchSplitNode<kWhite>(parent, *block)
                                                        : SearchSplitNode<kBlack>(parent, *block);
    const std::lock_guard guard(SplitLock);
    MergeHelperResult(parent, *block, node);
    LeaveGroup(parent, *block);
    if (awaited && awaited->split.helper_count == 0) return;
    ThreadSlots[thread].awaited = awaited;
    SetIdle(ThreadSlots[thread], true);
  }
}

void* HelperThreadMain(void* own_slot) {
  ThreadSlot& slot = *static_cast<ThreadSlot*>(own_slot);
  HelperWaitLoop(int(&slot - ThreadSlots.data()), nullptr);
  const std::lock_guard guard(SplitLock);
  SetIdle(slot, false);
  return nullptr;
}

bool AllocateBlocks(int thread) {
  AlignedArray<SmpBlock>& blocks = SplitBlockTable[thread].blocks;
  return blocks || AlignedRemalloc(blocks, kBlocksPerThread);
}

// A new thread counts as idle at once: it will find its work when it gets to run.
bool StartHelper(int thread) {
  ThreadSlot& slot = ThreadSlots[thread];
  slot.must_exit = false;
  if (!AllocateBlocks(0) || !AllocateBlocks(thread) ||
      pthread_create(&slot.thread, nullptr, HelperThreadMain, &slot) != 0) {
    return false;
  }
  const std::lock_guard guard(SplitLock);
  slot.awaited = nullptr;
  SetIdle(slot, true);
  ++helpers_alive;
  return true;
}

}  // namespace

void StartHelperThreads() {
  StopHelperThreads(search_settings.thread_limit);
  if (helpers_alive + 1 >= search_settings.thread_limit) return;
  std::string started;
  while (helpers_alive + 1 < search_settings.thread_limit && StartHelper(helpers_alive + 1)) {
    started += Format(" %d", helpers_alive);
  }
  EmitMessage(kShowGeneral, "starting thread%s <done>\n", started.c_str());
  if (helpers_alive + 1 < search_settings.thread_limit) {
    EmitMessage(kShowAlways, "ERROR.  thread %d cannot be started, searching without it.\n",
                helpers_alive + 1);
  }
}

bool TrySplit(SmpBlock& block, Node& node, Side side) {
  SplitPoint& split = block.split;
  {
    const std::lock_guard guard(SplitLock);
    split.split_alpha = split.split_best_value = node.best;
    split.split_beta = node.beta;
    split.split_side = side;
    split.split_depth = node.depth;
    split.split_ply = node.ply;
    split.best_split_move = node.best_move;
    split.split_moves_searched = node.moves_searched;
    if (!FormGroup(block)) return false;
  }
  HelperWaitLoop(block.owner_thread, &block);
  node.best = split.split_best_value;
  node.best_move = block.current_move[node.ply] = split.best_split_move;
  node.moves_searched = split.split_moves_searched;
  return true;
}

void CopyRepetitionKeys(const SmpBlock& from, SmpBlock& to, int ply) {
  to.repetition_count = from.repetition_count;
  for (const Side side : {kBlack, kWhite}) {
    std::copy_n(from.repetition_keys[side].begin(), RepetitionIndex(from, ply, side) + 1,
                to.repetition_keys[side].begin());
  }
}

std::uint64_t NodesSoFar() {
  std::uint64_t nodes = root_block.node_count;
  for (const BlockPool& pool : SplitBlockTable) {
    for (const int index : Squares(pool.in_use)) nodes += pool.blocks[index].node_count;
  }
  return nodes;
}
