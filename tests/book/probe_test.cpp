/*
 * Checks which move the engine takes from its books, and that damaged books do no harm. MadeBook
 * creates a small book and returns its bytes; tests change them with PutWord, at places found by
 * RecordAt or ForEachRecord, and write them back to the folder. BookSearch then opens the books
 * from that folder, starts a game and returns the first move of the best line. The outcome is also
 * read from global state: search_state, book_probe_state and book_files.
 */
#include <gmock/gmock.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "board/legality.h"
#include "book/learn.h"
#include "book/probe.h"
#include "common/settings.h"
#include "search/host.h"
#include "support/books.h"
#include "support/searching.h"

namespace {

using testing::HasSubstr;

// Both first moves won for White equally often; after 1. e4, e5 is the most played reply.
constexpr const char* kGames = R"([Result "1-0"]
1. e4 e5 2. Nf3 1-0
[Result "1-0"]
1. e4 e5 2. Nc3 1-0
[Result "1-0"]
1. e4 c5 1-0
[Result "1-0"]
1. d4 d5 1-0
[Result "1-0"]
1. d4 Nf6 1-0
[Result "1-0"]
1. d4 d5 1-0
)";

std::string MadeBook(const TempDir& folder) {
  folder.Write("games.pgn", kGames);
  bool succeeded = false;
  RunBookLine(folder.Path("book.bin") + " create " + folder.Path("games.pgn") + " 20", &succeeded);
  if (!succeeded) throw std::runtime_error("no book made");
  // Lets go of the open book, so that no stream is held on a file that the tests go on to rewrite
  // or rename.
  book_files.main_book_stream.reset();
  return folder.Read("book.bin");
}

// The offset of the record with this key among the book's bytes.
std::size_t RecordAt(const std::string& bytes, std::uint64_t key) {
  // The index takes 32768 * 4 = 131072 bytes, and the first cluster opens with a 4-byte count, so
  // its records start 4 bytes later. Records are 16 bytes long, but the count before each cluster
  // shifts them, so the search steps by 4.
  for (std::size_t at = 131072 + 4; at + 16 <= bytes.size(); at += 4) {
    if (LittleEndian(bytes, at, 8) == key) return at;
  }
  throw std::runtime_error("no such record");
}

// Writes the lowest byte first, the order in which LittleEndian reads. The caller must keep at + 4
// within the string, as the index is not checked.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(word >> 8 * i);
}

// Calls `visit` with the offset of every record of the book.
void ForEachRecord(const std::string& bytes, const std::function<void(std::size_t)>& visit) {
  for (int slot = 0; slot < 32768; ++slot) {
    const auto offset = std::int32_t(LittleEndian(bytes, 4 * slot, 4));
    // An empty slot holds -1 and has no cluster to visit.
    if (offset <= 0) continue;
    const auto count = std::int32_t(LittleEndian(bytes, offset, 4));
    for (int i = 0; i < count; ++i) visit(std::size_t(offset) + 4 + 16 * std::size_t(i));
  }
}

// Starts the engine's books from `folder` and asks for a move in `fen`, as at the first move.
MoveWord BookSearch(const TempDir& folder, const std::string& fen, std::string* output = nullptr) {
  file_paths.bookpath = folder.Path();
  testing::internal::CaptureStdout();
  display_settings.display_mask = kShowGeneral;
  OpenBookFiles();
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 2;
  StartGameFrom(BoardOf(fen));
  // Emptied so that results of an earlier search cannot shape this one, since tests call this
  // function several times in one process.
  ClearHashTables();
  IterativeSearch({.side = BoardOf(fen).side});
  display_settings.display_mask = 0;
  // Has to run even when the caller wants no text, because it also ends the capture begun above.
  const std::string text = testing::internal::GetCapturedStdout();
  if (output) *output = text;
  return FirstMove(BestLine());
}

TEST(BookProbe, PlaysABookMoveWithTheMostPlayedReply) {
  TempDir folder;
  MadeBook(folder);
  std::string output;
  const MoveWord move = BookSearch(folder, kStartFen, &output);
  EXPECT_TRUE(search_state.book_move_chosen);
  EXPECT_THAT(output, HasSubstr("book moves {"));
  EXPECT_EQ(book_probe_state.book_choice_count, 2);
  const Board start = BoardOf(kStartFen);
  const std::string text = SanText(start, move);
  ASSERT_TRUE(text == "e4" || text == "d4") << text;
  const Board after = AfterMove(start, move);
  // The line counts its moves from 1, so index 2 is the reply. After e4, e5 was played in two
  // games of three, and after d4, d5 was.
  EXPECT_EQ(SanText(after, BestLine().moves[2]), text == "e4" ? "e5" : "d5");
}

TEST(BookProbe, ALearnedLossScreensAMoveOut) {
  for (const char* const bad : {"e4", "d4"}) {
    TempDir folder;
    std::string bytes = MadeBook(folder);
    // The learned value is a float in the last four bytes of the 16-byte record, 12 bytes past the
    // start of its key.
    PutWord(bytes, RecordAt(bytes, KeyOfLine(bad)) + 12, std::bit_cast<std::uint32_t>(-0.8f));
    folder.Write("book.bin", bytes);
    // Either first move may be chosen from this book, so one game without the bad move would prove
    // little.
    for (int game = 0; game < 5; ++game) {
      const MoveWord move = BookSearch(folder, kStartFen);
      EXPECT_NE(SanText(BoardOf(kStartFen), move), bad);
      EXPECT_TRUE(search_state.book_move_chosen);
    }
  }
}

// The selection book's moves come first, even one that the main book lacks.
TEST(BookProbe, TheSelectionBookChoosesAmongItsOwnMoves) {
  TempDir folder;
  MadeBook(folder);
  folder.Write("start.pgn", "[Result \"*\"]\n1. c4 {play 100} *\n");
  // A book made under this name keeps the number from {play 100} as its count. It is then renamed
  // to books.bin, the name under which the engine looks for the selection book.
  RunBookLine(folder.Path("start") + " create " + folder.Path("start.pgn") + " 1");
  book_files.main_book_stream.reset();
  std::filesystem::rename(folder.Path("start.bin"), folder.Path("books.bin"));
  for (int game = 0; game < 3; ++game)
    EXPECT_EQ(SanText(BoardOf(kStartFen), BookSearch(folder, kStartFen)), "c4");

  RunBookLine("book off");
  EXPECT_FALSE(book_files.main_book_stream);
  EXPECT_EQ(book_files.first_book_stream, nullptr);
  RunBookLine("book on");
  EXPECT_TRUE(book_files.main_book_stream);
  EXPECT_NE(book_files.first_book_stream, nullptr);
}

TEST(BookProbe, OnlySelectionBookIsNoBook) {
  TempDir folder;
  const std::string bytes = MadeBook(folder);
  std::filesystem::rename(folder.Path("book.bin"), folder.Path("books.bin"));
  BookSearch(folder, kStartFen);
  EXPECT_FALSE(search_state.book_move_chosen);
}

// A damaged book gives a message or no book move; the move played is legal whatever it holds.
TEST(BookProbe, DamagedBooksNeverCrashOrPlayAnIllegalMove) {
  const auto every_index_slot = [](std::string& bytes, std::uint32_t word) {
    for (int slot = 0; slot < 32768; ++slot) PutWord(bytes, 4 * slot, word);
  };
  const auto every_count = [](std::string& bytes, std::uint32_t word) {
    for (int slot = 0; slot < 32768; ++slot) {
      const auto offset = std::int32_t(LittleEndian(bytes, 4 * slot, 4));
      if (offset > 0) PutWord(bytes, offset, word);
    }
  };
  // The last column tells whether a book move is still expected. Where it is false the move has to
  // come from an ordinary search, which is why legality is checked in all cases. The offsets test
  // both ends: 0x7ffffff0 lies near the top of a signed 32-bit number, and 8 points back into the
  // index itself.
  const struct {
    const char* name;
    std::function<void(std::string&)> damage;
    bool book_move;
  } kCases[] = {
      {"empty", [](std::string& b) { b.clear(); }, false},
      {"cut in the index", [](std::string& b) { b.resize(1000); }, false},
      {"cut in a cluster", [](std::string& b) { b.resize(b.size() - 30); }, false},
      {"offsets past the end", [&](std::string& b) { every_index_slot(b, 0x7ffffff0); }, false},
      {"offsets into the index", [&](std::string& b) { every_index_slot(b, 8); }, false},
      {"offsets at the version", [&](std::string& b) { every_index_slot(b, b.size() - 4); }, false},
      {"huge counts", [&](std::string& b) { every_count(b, 0x7fffffff); }, false},
      {"negative counts", [&](std::string& b) { every_count(b, 0x80000000); }, false},
      {"counts one too many", [&](std::string& b) { every_count(b, 9); }, false},
      {"an old version", [](std::string& b) { PutWord(b, b.size() - 4, 0x0016ffff); }, false},
      {"learned values that are no number",
       [](std::string& b) {
         // 0x7fc00000 is a float NaN, for which every ordered comparison is false. The book move
         // must be chosen all the same.
         ForEachRecord(b, [&](std::size_t at) { PutWord(b, at + 12, 0x7fc00000); });
       },
       true},
  };
  for (const auto& c : kCases) {
    TempDir folder;
    std::string bytes = MadeBook(folder);
    c.damage(bytes);
    folder.Write("book.bin", bytes);
    const MoveWord move = BookSearch(folder, kStartFen);
    EXPECT_TRUE(IsLegalMove(BoardOf(kStartFen), move)) << c.name;
    EXPECT_EQ(search_state.book_move_chosen, c.book_move) << c.name;
  }
}

TEST(BookProbe, RandomDamageNeverGivesAnIllegalMove) {
  TempDir folder;
  const std::string sound = MadeBook(folder);
  // The fixed seed gives the same damage on each run, so the trial number in a failure message is
  // enough to repeat it.
  std::mt19937 random(7);
  for (int trial = 0; trial < 100; ++trial) {
    std::string bytes = sound;
    for (int flip = 0; flip < 20; ++flip) {
      // Mostly where the moves of the start position and their index slot lie.
      const bool near_data = random() % 4 != 0;
      const std::size_t at =
          near_data ? 131072 + random() % (bytes.size() - 131072) : random() % bytes.size();
      bytes[at] = char(random());
    }
    // Shifting by 49 leaves the top 15 bits of the key, a slot from 0 to 32767. In about half of
    // the trials the start position's slot is pointed at 131072, the first cluster after the
    // index, so that damaged records are really read; in the others the offset is random.
    PutWord(bytes, 4 * (BoardOf(kStartFen).position.hash_key >> 49),
            random() % 2 ? 131072 : random());
    folder.Write("book.bin", bytes);
    const MoveWord move = BookSearch(folder, kStartFen);
    ASSERT_TRUE(IsLegalMove(BoardOf(kStartFen), move)) << "trial " << trial;
    // pathl is one more than the number of moves in the line, so a reply at index 2 exists only
    // when it is above 2.
    if (BestLine().pathl > 2) {
      const Board after = AfterMove(BoardOf(kStartFen), move);
      ASSERT_TRUE(IsLegalMove(after, BestLine().moves[2])) << "trial " << trial;
    }
  }
}

TEST(BookProbe, RefusesAnOldBookAndItsSelectionBook) {
  TempDir folder;
  std::string bytes = MadeBook(folder);
  folder.Write("books.bin", bytes);
  // 0x0016ffff is 22 * 65536 + 65535, the highest number below version 23.0. The selection book
  // keeps its good version, so its refusal below follows from that of the main book.
  PutWord(bytes, bytes.size() - 4, 0x0016ffff);
  folder.Write("book.bin", bytes);
  std::string output;
  BookSearch(folder, kStartFen, &output);
  EXPECT_THAT(output, HasSubstr("ERROR!  book.bin not made by version 23.0 or later"));
  EXPECT_FALSE(book_files.main_book_stream);
  EXPECT_EQ(book_files.first_book_stream, nullptr);
}

}  // namespace
