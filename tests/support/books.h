// Books made for tests, and the keys of their moves.
#pragma once

#include <sstream>
#include <string>

#include "book/create.h"
#include "book/files.h"
#include "common/output.h"
#include "support/book_bytes.h"
#include "support/chess.h"
#include "support/files.h"

// The raw key of the last move of a line of SAN moves from the standard position.
inline std::uint64_t KeyOfLine(const std::string& line, const std::string& fen = kStartFen) {
  Board board = BoardOf(fen);
  std::istringstream moves(line);
  std::uint64_t key = 0;
  for (std::string text; moves >> text;) {
    const Board after = AfterMove(board, MoveOf(board, text));
    key = RawBookKey(board.position.hash_key, after.position.hash_key, board.side == kBlack);
    board = after;
  }
  return key;
}

// Runs the book command on the words of `line` from within `folder`, quietly. Returns its output.
inline std::string RunBookLine(const std::string& line, bool* succeeded = nullptr) {
  testing::internal::CaptureStdout();
  const bool result = BookCommand(SplitArguments(line, " \t;"));
  if (succeeded) *succeeded = result;
  return testing::internal::GetCapturedStdout();
}
