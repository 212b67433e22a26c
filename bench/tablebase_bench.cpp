// What the endgame tables cost: a probe whose block is cached, against a node of an ordinary
// search; and setting up a whole set of plain files, as "egtb" does.
//
// tablebase_bench TABLES SCRATCH: TABLES holds the plain three-man files, SCRATCH is an empty
// folder on a file system with sparse files, where a full set of 880 sides is made.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "common/settings.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_table.h"
#include "interface/settings.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/settings.h"
#include "tablebase/cache.h"
#include "tablebase/descriptors.h"
#include "tablebase/files.h"
#include "tablebase/probe.h"

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

template <typename Work>
double SecondsFor(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return Seconds(std::chrono::steady_clock::now() - start).count();
}

Board BoardOf(const char* fen) { return ParseFen(fen, Report::kErrors).value(); }

// Several positions whose blocks stay in the cache, probed in turn.
double ProbeNanoseconds(const std::string& tables) {
  search_settings.tablebase_max_men = TablebaseOpenPaths(tables);
  TablebaseSetCacheMemory(kDefaultTablebaseCacheBytes);
  const Board boards[] = {
      BoardOf("1k6/8/8/8/8/8/6P1/K7 w - -"), BoardOf("K7/8/8/3r4/8/8/5k2/8 b - -"),
      BoardOf("8/8/1Q6/6K1/8/1k6/8/8 b - -"), BoardOf("8/8/1k6/8/8/1B6/5K2/8 b - -")};
  constexpr int kRounds = 1'000'000;
  int found = 0;
  const double seconds = SecondsFor([&] {
    for (int round = 0; round < kRounds; ++round) {
      const Board& board = boards[round % std::size(boards)];
      found += TablebaseLookup(board.position, board.state, board.side).has_value();
    }
  });
  if (found != kRounds) std::printf("only %d of %d probes found their value\n", found, kRounds);
  return seconds / kRounds * 1e9;
}

double NodeNanoseconds() {
  search_settings.tablebase_max_men = 0;
  display_settings.display_mask = 0;
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 10;
  StartGameFrom(BoardOf("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
  ClearHashTables();
  const double seconds =
      SecondsFor([] { IterativeSearch({.side = kWhite, .kind = SearchKind::kSuite}); });
  std::printf("search: %llu nodes in %.2f s\n",
              static_cast<unsigned long long>(root_block.node_count), seconds);
  return seconds / double(root_block.node_count) * 1e9;
}

void MakeFullSet(const fs::path& folder) {
  constexpr std::uint64_t kPieceBytes = std::uint64_t{1} << 31;
  constexpr const char* kPieceNames = "0123456789abcdefgh";
  for (int number = 1; number <= kTableCount; ++number) {
    const TableDescriptor& table = TableDescriptorTable[number];
    for (const TableSide side : {kFirstListed, kSecondListed}) {
      if (StoredSide(table, side) != side) continue;
      const std::uint64_t bytes = table.entry_count[side] * EntryBytes(table);
      const bool split = table.flags & kSplitFiles;
      for (std::uint64_t start = 0; start < bytes; start += split ? kPieceBytes : bytes) {
        std::string name = table.name;
        if (split) name += std::string(".") + kPieceNames[start / kPieceBytes];
        name += side == kFirstListed ? ".nbw" : ".nbb";
        std::ofstream{folder / name};
        fs::resize_file(folder / name, split ? std::min(kPieceBytes, bytes - start) : bytes);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage:  tablebase_bench <folder of plain three-man tables> <empty folder>\n");
    return 2;
  }
  BuildMagicTables();
  PrepareEvaluation();
  ResizePawnTable(kDefaultPawnEntries);
  ResizeTransRefTable(kDefaultTransRefEntries);
  ResizePathTable(kDefaultPathEntries);
  SetGamePosition(StandardBoard());

  // First, so that the index tables are built within the time, as the first "egtb" builds them.
  MakeFullSet(argv[2]);
  int men = 0;
  const double seconds = SecondsFor([&] {
    men = TablebaseOpenPaths(argv[2]);
    TablebaseSetCacheMemory(kDefaultTablebaseCacheBytes);
  });
  std::printf("egtb over a full set of plain files: %d men, %.3f s (at most 1)\n", men, seconds);
  const double probe = ProbeNanoseconds(argv[1]);
  const double node = NodeNanoseconds();
  std::printf("cached probe: %.0f ns, search node: %.0f ns, a probe costs %.2f nodes (at most 5)\n",
              probe, node, probe / node);

  return probe <= 5 * node && seconds < 1 && men == kMaxTableMen ? 0 : 1;
}
