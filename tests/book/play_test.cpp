// The book from end to end, with the real program: made from games, played from, taught by a lost
// game, and cleared.
#include <gmock/gmock.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "board/make_move.h"
#include "support/chess.h"

#include "support/book_bytes.h"
#include "support/books.h"
#include "support/program.h"

namespace {

constexpr const char* kGames = R"([Result "1-0"]
1. e4 e5 1-0
[Result "1-0"]
1. e4 c5 1-0
[Result "1-0"]
1. d4 d5 1-0
[Result "1-0"]
1. d4 Nf6 1-0
)";

// The engine's first move of a game, as the book line reports it.
std::string BookMoveOfNewGame(Program& program) {
  program.Send("st 0.1");
  program.Send("go");
  program.WaitFor("book   0.0s");
  std::istringstream line(program.WaitFor("\n"));
  std::string percent, move;
  line >> percent >> move;
  return move;
}

TEST(BookInPlay, LearnsFromALostGameAndChoosesAnotherMoveNextTime) {
  TempDir folder;
  folder.Write("games.pgn", kGames);
  Program program(folder);
  program.Send("book.bin create games.pgn 20");
  program.WaitFor("book contains 6 unique positions.");

  const std::string first = BookMoveOfNewGame(program);
  ASSERT_TRUE(first == "e4" || first == "d4") << first;
  const std::string other = first == "e4" ? "d4" : "e4";
  program.Send("result 0-1");
  program.WaitFor("Updating book database");
  program.Send("ping 1");
  program.WaitFor("pong 1");

  RawBook book = ReadRawBook(folder.Read("book.bin"));
  EXPECT_EQ(book.records.at(KeyOfLine(first)).learn, -3.0f);
  EXPECT_EQ(book.records.at(KeyOfLine(other)).learn, 0.0f);

  for (int game = 0; game < 3; ++game) {
    program.Send("new");
    EXPECT_EQ(BookMoveOfNewGame(program), other);
  }

  program.Send("learn clear");
  program.Finish();
  EXPECT_EQ(program.ExitStatus(), 0);
  book = ReadRawBook(folder.Read("book.bin"));
  for (const auto& [key, record] : book.records) EXPECT_EQ(record.learn, 0.0f);
}

// Killed half-way through a creation, the program leaves the old book as it was, and nothing of
// the new one.
TEST(BookInPlay, AKilledCreationLeavesTheOldBookAndNoRuns) {
  TempDir folder;
  std::string games;
  for (int game = 0; game < 40'000; ++game)
    games +=
        "[Result \"1-0\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 "
        "7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 1-0\n";
  folder.Write("games.pgn", games);
  folder.Write("book.bin", "the old book");
  Program program(folder);
  program.Send("book.bin create games.pgn 60");
  program.WaitFor("parsing pgn move file");
  program.WaitFor("..");
  kill(program.Pid(), SIGKILL);
  program.Finish();
  EXPECT_EQ(folder.Read("book.bin"), "the old book");
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "book.bin" || name == "games.pgn" || name == ".veskarrc" ||
                name.starts_with("log.") || name.starts_with("game."))
        << name;
  }
}

// Games of random moves, each of its own line, so that their book has positions in most slots.
std::string RandomGames(int games, int moves) {
  std::mt19937 random(7);
  std::string text;
  for (int game = 0; game < games; ++game) {
    Board board = BoardOf(kStartFen);
    text += "[Result \"1-0\"]\n";
    for (int ply = 0; ply < moves; ++ply) {
      const MoveList legal = LegalMoves(board);
      if (legal.empty()) break;
      const MoveWord move = legal.moves[random() % legal.size];
      if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ". ";
      text += SanText(board, move) + " ";
      board = AfterMove(board, move);
    }
    text += "1-0\n";
  }
  return text;
}

// Every learned value of the book's records set to `value`, in place.
std::string WithLearnedValues(std::string bytes, float value) {
  std::uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  for (std::size_t slot = 0; slot < 32768; ++slot) {
    const auto offset = std::int32_t(LittleEndian(bytes, 4 * slot, 4));
    if (offset == -1) continue;
    const auto count = std::int32_t(LittleEndian(bytes, offset, 4));
    for (int i = 0; i < count; ++i) {
      const std::size_t at = std::size_t(offset) + 4 + 16 * std::size_t(i) + 12;
      for (int byte = 0; byte < 4; ++byte) bytes[at + byte] = char(word >> (8 * byte));
    }
  }
  return bytes;
}

// Killed while it clears the learned values, at one moment or another, the program leaves a book
// of the same records, each learned value either cleared or as it was, that the program still
// plays from.
TEST(BookInPlay, AKilledClearingOfLearningLeavesAReadableBook) {
  TempDir folder;
  folder.Write("games.pgn", RandomGames(3000, 16));
  {
    Program program(folder);
    program.Send("book.bin create games.pgn 60");
    program.WaitFor("unique positions.");
    program.Finish();
  }
  const std::string taught = WithLearnedValues(folder.Read("book.bin"), 1.0f);
  const RawBook before = ReadRawBook(taught);
  ASSERT_GT(before.records.size(), 20'000u);

  int partly_cleared = 0;
  for (const int delay_ms : {0, 2, 5, 10, 20, 40, 80}) {
    folder.Write("book.bin", taught);
    Program program(folder);
    program.Send("ping 1");
    program.WaitFor("pong 1");
    program.Send("learn clear");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(program.Pid(), SIGKILL);
    program.Finish();

    RawBook after;
    ASSERT_NO_THROW(after = ReadRawBook(folder.Read("book.bin"))) << "killed after " << delay_ms;
    ASSERT_EQ(after.records.size(), before.records.size());
    EXPECT_EQ(after.version, before.version);
    int cleared = 0;
    for (const auto& [key, record] : after.records) {
      const RawBookRecord& old = before.records.at(key);
      ASSERT_EQ(record.played, old.played);
      ASSERT_EQ(record.flags, old.flags);
      ASSERT_TRUE(record.learn == 1.0f || record.learn == 0.0f) << record.learn;
      cleared += record.learn == 0.0f;
    }
    if (cleared > 0 && cleared < int(after.records.size())) ++partly_cleared;

    Program again(folder);
    EXPECT_FALSE(BookMoveOfNewGame(again).empty()) << "killed after " << delay_ms;
    again.Finish();
  }
  // The moments are spread so that, on a fast machine or a slow one, some fall inside the clearing.
  EXPECT_GT(partly_cleared, 0);
}

}  // namespace
