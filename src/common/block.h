// The search block: a position with everything that a search from it needs. The root block holds
// the game; a thread that helps at a split node works in a block of its own.
#pragma once

#include <array>
#include <cstdint>

#include "common/limits.h"
#include "common/move.h"
#include "common/position.h"
#include "common/score.h"
#include "common/shared.h"

template <typename T>
using ByPly = std::array<T, kMaxPly + 1>;

// Only the last fifty positions of a side can repeat before the 50-move rule ends the game, so a
// list that has grown to this length forgets its oldest.
constexpr int kMaxGameRepetitions = 128;

// The king files for which the pawn table keeps a shelter.
enum ShelterFile { kShelterG, kShelterE, kShelterD, kShelterB, kShelterFileCount };

// All that the evaluation knows from the pawns alone.
struct alignas(32) PawnHashEntry {
  HashKey key_check = 0;
  Phased score;  // White minus Black
  std::array<BySide<std::uint8_t>, kShelterFileCount> king_shelter{};
  BySide<std::uint8_t> pawn_files{};  // one bit a file
  BySide<std::uint8_t> passed_files{};
  std::uint32_t spare = 0;
};

// The steps by which a node goes through its moves.
enum class Phase {
  kTableMove,
  kGenerateCaptures,
  kGoodCaptures,
  kKillerTwo,
  kGenerateQuietMoves,
  kGenerateEvasions,
  kRemaining,
};

// How far a node has come through its moves. The positions are indexes into move_stack, Shared
// because the status display reads them.
struct NextStatus {
  Phase phase = Phase::kTableMove;
  std::array<MoveWord, 2> killers{};  // as they were when the node tried them
  int losing_captures_end = 0;
  Shared<int> scan_position;
};

struct SearchCounters {
  std::uint64_t cutoff_count = 0;
  std::uint64_t first_move_cutoffs = 0;
  std::uint64_t evaluation_count = 0;
  std::uint64_t tablebase_probe_count = 0;
  std::uint64_t tablebase_hit_count = 0;
  std::uint64_t extension_count = 0;
  std::uint64_t quiescence_check_count = 0;
  std::uint64_t reduction_count = 0;
  std::uint64_t pruned_move_count = 0;
};

struct SmpBlock;

// A node whose remaining moves a group of threads shares. Its members write the second cache line
// for every move they take; threads that look for a group to join read only the first.
struct alignas(kCacheLine) SplitPoint {
  // Fixed while the group works.
  int split_alpha = 0;
  int split_beta = 0;
  Side split_side = kBlack;
  int split_depth = 0;
  int split_ply = 0;
  Shared<bool> all_moves_taken;  // or the node has no use for more threads

  // Changed under SplitLock.
  Shared<std::uint32_t> helper_threads;  // one bit a thread with a helper block
  int helper_count = 0;
  std::array<SmpBlock*, kMaxThreads> helper_blocks{};  // by thread

  alignas(kCacheLine) SpinLock block_lock;  // the node's move selection, and the results below
  int split_best_value = 0;
  MoveWord best_split_move = kNoMove;
  Shared<int> split_moves_searched;
};

struct alignas(kCacheLine) SmpBlock {
  Position board_state;
  PawnHashEntry pawn_entry_copy;
  Shared<std::uint64_t> node_count;
  SearchCounters counters;
  Shared<bool> abandon;  // a cutoff elsewhere has made this block's work pointless
  int owner_thread = 0;

  // The path from the root. Entry 0 of ply_state belongs to the game and entry 1 to the search's
  // root; a move at ply p reads entry p and writes entry p + 1.
  ByPly<PlyState> ply_state{};
  ByPly<Position> position_before_move{};
  ByPly<MoveWord> current_move{};
  ByPly<MoveWord> table_move{};
  ByPly<bool> king_in_check{};
  ByPly<std::array<MoveWord, 2>> killer_moves{};
  ByPly<NextStatus> next_status{};

  // By side to move: the positions of the game since its last capture or pawn move, which
  // repetition_count counts, and behind them those of the path.
  BySide<int> repetition_count{};
  BySide<std::array<HashKey, kMaxGameRepetitions + kMaxPly / 2>> repetition_keys{};

  // Entry p holds the line that begins with the move at ply p. Entry 0 of the root block is the
  // best line of the search.
  ByPly<Variation> ply_variation{};

  // The moves of ply p lie between move_list_end[p - 1] and move_list_end[p].
  ByPly<Shared<int>> move_list_end{};
  std::array<MoveWord, kMaxPly * kMaxMoves> move_stack{};

  SplitPoint split;
  SmpBlock* split_parent = nullptr;
};

// The game's own block, where every search begins; there is one game, and the main thread's
// search runs in it.
inline SmpBlock root_block;

inline Board BoardAt(const SmpBlock& block, int ply, Side side) {
  return {block.board_state, block.ply_state[ply], side};
}
