// Endgame tables for tests.
#pragma once

#include <climits>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/chess.h"
#include "support/files.h"
#include "tablebase/descriptors.h"
#include "tablebase/index/table_index.h"
#include "tablebase/probe.h"

inline int TableNumber(const std::string& name) {
  for (int table = 1; table <= kTableCount; ++table) {
    if (name == TableDescriptorTable[table].name) return table;
  }
  throw std::runtime_error("there is no table " + name);
}

inline std::optional<int> Lookup(const Board& board) {
  return TablebaseLookup(board.position, board.state, board.side);
}

inline std::optional<int> Lookup(const std::string& fen) { return Lookup(BoardOf(fen)); }

// The move that the tables rate best for the side to move: for a side that must lose, the slowest
// loss. Moves into positions that the tables do not hold come last.
inline MoveWord TablebaseBestMove(const Board& board) {
  MoveWord best = kNoMove;
  int best_score = INT_MIN;
  for (const MoveWord move : LegalMoves(board)) {
    const int score = -Lookup(AfterMove(board, move)).value_or(INT_MAX - 1);
    if (score > best_score) best = move, best_score = score;
  }
  return best;
}

// A file of draws that takes no room on the disk.
inline void MakeSparse(const std::string& path, std::uint64_t bytes) {
  std::ofstream{path};
  std::filesystem::resize_file(path, bytes);
}

constexpr const char* kSwindleStart = "7k/8/8/3r4/8/8/2Q5/1K6 w - -";

// Writes "kqkr" into the folder: a draw everywhere, except that every move from kSwindleStart but
// the two returned loses. The rook's side wins after them.
inline std::vector<std::string> MakeSwindleTable(const TempDir& folder) {
  const std::vector<std::string> keepers = {"Ka1", "Kc1"};
  const int kqkr = TableNumber("kqkr");
  const TableDescriptor& table = TableDescriptorTable[kqkr];
  MakeSparse(folder.Path("kqkr.nbw"), table.entry_count[kFirstListed]);
  MakeSparse(folder.Path("kqkr.nbb"), table.entry_count[kSecondListed]);

  IndexTablesInit();
  std::fstream losses(folder.Path("kqkr.nbb"), std::ios::in | std::ios::out | std::ios::binary);
  const Board board = BoardOf(kSwindleStart);
  for (const MoveWord move : LegalMoves(board)) {
    if (std::ranges::count(keepers, SanText(board, move))) continue;
    const Board after = AfterMove(board, move);
    const auto index = TableIndex(TableIndexFunctionOf(kqkr, kSecondListed), after.position,
                                  after.state.enpassant, after.side);
    losses.seekp(std::streamoff(index.value())).put('\x05');
  }
  return keepers;
}
