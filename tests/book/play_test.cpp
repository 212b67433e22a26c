// The book from end to end, with the real program: made from games, played from, taught by a lost
// game, and cleared.
#include <gmock/gmock.h>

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

}  // namespace
