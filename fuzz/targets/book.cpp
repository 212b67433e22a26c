// A book file: its first four bytes are the offset that every slot of the index holds, the rest
// are what follows the index. So each probe reads the same cluster, wherever it may lie, and
// the version word is the last four bytes.
//
// The engine starts with the file as its main and its selection book, gives a hint from it,
// searches two positions with it and plays a short game from it, which it learns from. Nothing may
// crash, whatever the file holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/game.h"
#include "book/files.h"
#include "common/settings.h"
#include "common/threads.h"
#include "interface/commands/table.h"
#include "interface/main_loop.h"
#include "interface/startup.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "whole_input.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

std::string BookBytes(const std::string& input) {
  std::string offset = input.substr(0, 4);
  offset.resize(4, '\0');
  std::string bytes;
  bytes.reserve(kBookIndexBytes + input.size());
  for (int slot = 0; slot < kBookIndexSlots; ++slot) bytes += offset;
  if (input.size() > 4) bytes += input.substr(4);
  return bytes;
}

void SearchFrom(const char* fen) {
  const std::optional<Board> board = ParseFen(fen, Report::kErrors);
  if (!board) std::abort();
  StartGameFrom(*board);
  ClearHashTables();
  IterativeSearch({.side = board->side, .kind = SearchKind::kSuite});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string bytes = BookBytes(ReadWholeInput(argc, argv));
  WriteScratchFile(ScratchPath("book.bin"), bytes);
  WriteScratchFile(ScratchPath("books.bin"), bytes);
  setenv("VESKAR_BOOK_PATH", ScratchFolder().c_str(), 1);
  setenv("VESKAR_LOG_PATH", ScratchFolder().c_str(), 1);
  if (chdir(ScratchFolder().c_str()) != 0) std::abort();
  char name[] = "book";
  char* arguments[] = {name, nullptr};
  StartUp(1, arguments);

  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 2;
  if (book_files.main_book_stream) ReadBookIndex(book_files.main_book_stream.get());
  RunCommandLine(root_block, "bk");
  SearchFrom(kStart);
  SearchFrom("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");

  // A game from the start, the engine on both sides, which it loses: learning writes into the
  // clusters that its book moves came from.
  StartGameFrom(*ParseFen(kStart, Report::kErrors));
  WriteScratchFile("game", "go\ngo\ngo\nresult 0-1\n");
  if (!std::freopen("game", "r", stdin)) std::abort();
  MainLoop();
}
