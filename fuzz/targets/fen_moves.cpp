// A FEN position on the first line, then words to read as moves in it, one after another.
//
// A position read is written back and read again to the same text; a move read is legal, and its
// SAN names it again.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "check.h"
#include "common/words.h"

namespace {

void CheckAllMoves(const Board& board) {
  for (const MoveWord move : LegalMoves(board)) {
    const std::string san = SanText(board, move);
    FUZZ_CHECK(ParseMoveText(board, san, Report::kSilent) == move);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (BuildMagicTables(), true);
  (void)prepared;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end_of_fen = input.find('\n');
  const std::string_view fen = input.substr(0, end_of_fen);

  std::optional<Board> board = ParseFen(fen, Report::kSilent);
  ParseFen(SplitArguments(fen, " \t"), Report::kSilent);
  if (!board) return 0;
  const std::string text = FenText(*board);
  const std::optional<Board> again = ParseFen(text, Report::kSilent);
  FUZZ_CHECK(again && FenText(*again) == text);
  CheckAllMoves(*board);
  if (end_of_fen == std::string_view::npos) return 0;

  const Words words = SplitArguments(input.substr(end_of_fen + 1), " \t\r\n");
  for (int i = 0; i < words.size(); ++i) {
    ParseMoveToken(*board, words[i]);
    const MoveWord move = ParseMoveText(*board, words[i], Report::kSilent);
    if (!move) continue;
    FUZZ_CHECK(IsLegalMove(*board, move));
    FUZZ_CHECK(ParseMoveText(*board, SanText(*board, move), Report::kSilent) == move);
    MoveToText(*board, move);
    *board = AfterMove(*board, move);
  }
  return 0;
}
