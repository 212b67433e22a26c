#include <gmock/gmock.h>

#include <chrono>
#include <random>
#include <string_view>
#include <thread>

#include "support/chess.h"
#include "support/program.h"

namespace {

// The text of the line that follows `prefix`, without the newline. All that has been read is
// kept in `transcript`.
std::string RestOfLine(Program& engine, const std::string& prefix, std::string& transcript) {
  transcript += engine.WaitFor(prefix);
  std::string rest = engine.WaitFor("\n");
  transcript += rest;
  rest.pop_back();
  return rest;
}

// A whole game through the xboard protocol with many threads that split at every chance, while
// the opponent asks for the status, changes the parallel settings and makes the engine move now,
// on the engine's time and while it ponders. Built with the thread sanitizer, this is where a
// data race between the threads and the input would show.
TEST(ParallelProgram, PlaysAWholeGameWhileTheUserTypesInMidSearch) {
  const TempDir folder;
  Program engine(folder);
  engine.Send("xboard\nprotover 2\nnew\nmt 8\nsmpsn 50\nsmpnice 0\nhard\npost\nlevel 0 0:20 0");
  std::string transcript = engine.WaitFor("feature done=1");

  std::mt19937 random(7);
  const auto pause = [](int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  };
  const std::string kMidSearch[] = {".",         "smpgroup 2", "smproot 0", "smpsn 2000",
                                    "smproot 1", "smpgroup 4", "smpsn 50"};
  Board board = BoardOf(kStartFen);
  std::string hint;
  int engine_moves = 0, pondered = 0;
  for (int turn = 0; turn < 24 && NoLegalMoveState(board) == GameState::kInPlay; ++turn) {
    const MoveList moves = LegalMoves(board);
    MoveWord ours = moves.moves[random() % moves.size];
    if (turn % 3 == 1 && !hint.empty()) ours = MoveOf(board, hint);  // the move it ponders on
    engine.Send(SanText(board, ours));
    board = AfterMove(board, ours);
    if (NoLegalMoveState(board) != GameState::kInPlay) break;

    pause(30);
    engine.Send(kMidSearch[turn % std::size(kMidSearch)]);
    if (turn % 4 == 3) engine.Send("?");
    const std::string reply = RestOfLine(engine, "\nmove ", transcript);
    board = AfterMove(board, MoveOf(board, reply));
    ++engine_moves;
    hint.clear();
    if (NoLegalMoveState(board) != GameState::kInPlay) break;

    // It ponders when it has a guess, and with little time left it may have none. The answer to
    // a ping shows the guess, if there is one, as the engine answers at once while it ponders.
    pause(50);
    const std::string number = std::to_string(turn);
    engine.Send("ping " + number);
    const std::string shown = engine.WaitFor("pong " + number + "\n");
    transcript += shown;
    constexpr std::string_view kHint = "Hint: ";
    if (const std::size_t at = shown.find(kHint); at != std::string::npos) {
      const std::size_t start = at + kHint.size();
      hint = shown.substr(start, shown.find('\n', start) - start);
      ++pondered;
    }
    engine.Send(".");  // while it ponders
  }
  engine.Send("quit");
  transcript += engine.Finish();
  EXPECT_EQ(engine.ExitStatus(), 0) << transcript;
  EXPECT_GE(engine_moves, 5);
  EXPECT_GE(pondered, 3) << transcript;
  EXPECT_THAT(transcript, testing::Not(testing::HasSubstr("Illegal move")));
}

// The thread count changes between searches, with the helpers of the last search still spinning
// or already ended, and a new game or a lowered count comes in the same breath as the next "go".
// Every search must still end with a move.
TEST(ParallelProgram, MovesAfterEveryChangeOfTheThreadCount) {
  struct Step {
    const char* lines;  // sent together with the "go" that follows them
    bool new_game;
    bool pondering = false;  // the next lines arrive while it ponders
  };
  const Step kSteps[] = {
      {"smpnice 0\nmt 2", false},  // helpers kept alive between searches...
      {"mt 4", false},             // ...and then more of them
      {"mt 16", false},
      {"mt 3", false},  // fewer, while they spin
      {"new\nmt 8", true},
      {"new", true},
      {"mt 1", false},
      {"mt 0", false},
      {"smpnice 1\nmt 6", false},  // ended after every search
      {"mt 2", false},
      {"hard\nmt 4", false, true},
      {"mt 2", false, true},  // while it ponders on the move it has just made
      {"new\nmt 3", true, true},
      {"new\nmt 5", true},
      {"smpnice 0\nmt 8", false},
      {"easy\nmt 1", false},
  };
  const TempDir folder;
  Program engine(folder);
  engine.Send("xboard\nprotover 2\nnew\neasy\nforce\nsd 10");
  std::string transcript = engine.WaitFor("feature done=1");
  Board board = BoardOf(kStartFen);
  for (const auto& [lines, new_game, pondering] : kSteps) {
    if (new_game) board = BoardOf(kStartFen);
    // To an interface a new game takes away the depth limit.
    engine.Send(std::string(lines) + (new_game ? "\nsd 10" : "") + "\ngo");
    board = AfterMove(board, MoveOf(board, RestOfLine(engine, "\nmove ", transcript)));
    if (!pondering) engine.Send("force");
    if (NoLegalMoveState(board) != GameState::kInPlay) board = BoardOf(kStartFen);
  }
  engine.Send("quit");
  transcript += engine.Finish();
  EXPECT_EQ(engine.ExitStatus(), 0) << transcript;
  EXPECT_THAT(transcript, testing::Not(testing::HasSubstr("llegal")));
}

// At the console the status request shows how far each thread has come in the split tree.
TEST(ParallelProgram, ShowsEveryThreadsWorkWhenAskedAtTheConsole) {
  const TempDir folder;
  Program engine(folder, {.connection = Connection::kTerminal});
  engine.Send("mt 8\nsmpsn 50\nlevel 0 5 0\nsetboard " + std::string(kKiwipete) + "\ngo");
  std::string transcript = engine.WaitFor("variation");
  // The main thread is not always at a split of its own when asked, so ask a few times.
  for (int asked = 0; asked < 40 && transcript.find("[p") == std::string::npos; ++asked) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.Send(".");
    transcript += engine.WaitFor("nodes:");
  }
  engine.Send("?");
  transcript += engine.WaitFor("Black(1): ");
  engine.Send("quit");
  transcript += engine.Finish();
  EXPECT_EQ(engine.ExitStatus(), 0) << transcript;
  EXPECT_THAT(transcript, testing::HasSubstr("1:"));
  EXPECT_THAT(transcript, testing::HasSubstr("[p"));  // a helper's part of the split tree
}

}  // namespace
