// The book from end to end, with the real program: made from games, played from, taught by a lost
// game, and cleared.
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <sstream>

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

}  // namespace
