// PGN text, read from memory and from a stream, with and without the moves that comments suggest.
//
// The two readers give the same items, however the stream's reads cut the lines, and every move
// token is tried as a move of its game.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "check.h"
#include "common/output.h"
#include "common/settings.h"
#include "records/pgn.h"

namespace {

struct Item {
  PgnItemKind kind;
  std::string text;
  std::string value;
  int game;
  int line;
  bool operator==(const Item&) const = default;
};

std::vector<Item> ReadAll(PgnReader& reader, PgnSuggestions suggestions) {
  std::vector<Item> items;
  std::optional<Board> board;
  int game = 0;
  for (;;) {
    const PgnItem item = ReadPgnItem(reader, suggestions);
    if (item.kind == PgnItemKind::kEnd) break;
    items.push_back({item.kind, std::string(item.text), item.value, item.game, item.line});
    if (item.kind != PgnItemKind::kMove) continue;
    if (item.game != game) {
      game = item.game;
      board = GameStartBoard(reader);
    }
    if (!board) continue;
    const MoveWord move = ParseMoveToken(*board, item.text);
    if (move) {
      *board = AfterMove(*board, move);
    } else {
      SkipRestOfLine(reader);
    }
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (BuildMagicTables(), display_settings.display_mask = 0, true);
  (void)prepared;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const PgnSuggestions suggestions : {PgnSuggestions::kSkip, PgnSuggestions::kReturn}) {
    PgnReader from_text(input);
    const std::vector<Item> items = ReadAll(from_text, suggestions);

    std::string bytes(input);
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "r");
    if (!stream) continue;
    PgnReader from_stream(stream);
    FUZZ_CHECK(ReadAll(from_stream, suggestions) == items);
    std::fclose(stream);
  }
  return 0;
}
