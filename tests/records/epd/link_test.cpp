/*
 * Forks engines into child processes that obey a referee over named pipes, and checks what each
 * one leaves behind when its link ends. A Slave makes the pipes, forks the engine and opens the
 * referee's end; a test sends records through that end and then calls Wait, which hangs up and
 * collects the exit status. The engine's printed output is complete after Wait, so it is read
 * there. The last test forks nothing and runs the command in the test's own process.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>

#include "board/game.h"
#include "common/settings.h"
#include "records/epd/glue_support.h"
#include "records/epd/kit/record.h"
#include "records/epd/referee.h"
#include "support/chess.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

// An engine in a process of its own, slave to the referee over the pipes "<base>.pc0" and
// "<base>.pc1" of a folder, which is its working folder too. When the link ends it shows its
// position, and exits with 0 when the link succeeded.
class Slave {
 public:
  // The pipes must exist before the fork, because both processes open them by name. The child
  // never comes back from RunSlave, so the line after it runs in the parent alone. The referee's
  // end is opened last, as opening a named pipe blocks until the child's epdcomm opens it too.
  Slave(const TempDir& folder, const std::string& base) : folder_(folder), base_(base) {
    MakeLinkPipes(folder, base);
    pid_ = fork();
    if (pid_ == 0) RunSlave();
    end_ = std::make_unique<RefereeEnd>(folder, base);
  }
  // Ends a child that Wait never collected, as when an assertion leaves the test early. After a
  // failed fork pid_ is -1, and kill(-1) would signal every process it may.
  ~Slave() {
    if (pid_ > 0 && exit_status_ < 0) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
  }

  RefereeEnd& End() { return *end_; }
  // Hangs up first, so that an engine still waiting for commands meets the end of its input
  // instead of blocking waitpid. Death by a signal gives 128 plus its number, so SIGKILL (9) gives
  // 137. Keeping the status stops the destructor from signalling a pid that is already collected.
  int Wait() {
    end_->HangUp();
    int status = 0;
    waitpid(pid_, &status, 0);
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_status_;
  }
  std::string Output() const { return folder_.Read(base_ + ".out"); }
  // The pid is cut to a short and padded to five digits: 1234 gives c01234.pgn, while 70000 wraps
  // to 4464 and gives c04464.pgn.
  std::string GamesFile() const { return folder_.Path(Format("c%05hd.pgn", short(pid_))); }
  std::string HistoryFile() const { return folder_.Path(Format("h%05hd.pml", short(pid_))); }

 private:
  // Leaves by _exit, so that the child never returns into its copy of the test runner. _exit does
  // not flush stdio, hence the fflush before it.
  [[noreturn]] void RunSlave() {
    if (chdir(folder_.Path().c_str()) != 0) _exit(3);
    const int output = open((base_ + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(output, STDOUT_FILENO);
    display_settings.display_mask = 0;
    search_limits.fixed_search_depth = 2;
    EGStartup();
    // A game set up before the link must not be where its games begin.
    StartGameFrom(BoardOf("4k3/8/8/8/8/8/4P3/4K3 w - -"));
    const bool done = EGDispatch("epdcomm " + base_);
    EGDispatch("epdshow");
    std::fflush(stdout);
    _exit(done ? 0 : 1);
  }

  // A reference, so the folder must outlive the Slave; the tests declare it first.
  const TempDir& folder_;
  std::string base_;
  pid_t pid_ = -1;
  int exit_status_ = -1;
  std::unique_ptr<RefereeEnd> end_;
};

TEST(EPDLink, TwoEnginesPlayAWholeGameUnderAReferee) {
  const TempDir folder;
  BySide<std::unique_ptr<Slave>> slaves;
  slaves[kWhite] = std::make_unique<Slave>(folder, "white");
  slaves[kBlack] = std::make_unique<Slave>(folder, "black");
  const RefereeGame game =
      PlayRefereeGame({&slaves[kBlack]->End(), &slaves[kWhite]->End()}, "Link test");
  ASSERT_EQ(game.fault, "");
  const std::string& result = game.result;
  const Board& board = game.final_board;
  std::vector<std::string> games;
  for (auto& slave : slaves) {
    EXPECT_EQ(slave->Wait(), 0) << slave->Output();
    EXPECT_THAT(slave->Output(), EndsWith("Duplex slave mode end\n" + FenText(board) + "\n"));
    EXPECT_FALSE(std::filesystem::exists(slave->HistoryFile()));
    games.push_back(ReadFile(slave->GamesFile()));
    if (const auto report = PgnExtractReport(slave->GamesFile())) {
      EXPECT_THAT(*report, HasSubstr(PgnExtractVerdict(1))) << *report << games.back();
      EXPECT_THAT(*report, Not(HasSubstr("Failed"))) << *report;
    }
  }
  EXPECT_EQ(games[0], games[1]);
  EXPECT_THAT(games[0], HasSubstr("[Event \"Link test\"]\n[Site \"here\"]\n"));
  EXPECT_THAT(games[0], HasSubstr("[Result \"" + result + "\"]\n\n1. "));
  EXPECT_THAT(games[0], EndsWith(" " + result + "\n\n"));
  // A FEN tag would mean that the game began at the position set up in RunSlave, not at the one
  // the referee's reset gave.
  EXPECT_THAT(games[0], Not(HasSubstr("FEN")));
}

// In each case the fault comes with the last record sent, or with the hang-up. Before a reset the
// engine keeps RunSlave's position; after one it keeps the game as far as it got, so the e4 played
// before the referee dies stays on the board.
TEST(EPDLink, AFaultEndsSlaveModeAndTheEngineGoesOn) {
  const std::string start = std::string(kStartFen);
  const struct {
    const char* what;
    std::vector<std::string> records;  // "" hangs up
    std::string message;
    std::string position;  // that the engine is left with
  } kCases[] = {
      {"rubbish", {"hello there"}, "", "4k3/8/8/8/8/8/4P3/4K3 w - -"},
      {"no command", {start + " id x;"}, "", "4k3/8/8/8/8/8/4P3/4K3 w - -"},
      {"unknown command", {start + " refcom dance;"}, "", "4k3/8/8/8/8/8/4P3/4K3 w - -"},
      {"a move before reset",
       {start + " refcom execute; sm e4;"},
       "no game has been reset\n",
       "4k3/8/8/8/8/8/4P3/4K3 w - -"},
      {"respond before reset",
       {start + " refcom respond;"},
       "no game has been reset\n",
       "4k3/8/8/8/8/8/4P3/4K3 w - -"},
      {"conclude before reset",
       {start + " refcom conclude;"},
       "no game has been reset\n",
       "4k3/8/8/8/8/8/4P3/4K3 w - -"},
      {"illegal move",
       {start + " refcom reset;", start + " refcom execute; sm e5;"},
       "supplied move is not legal\n",
       start},
      {"no move",
       {start + " refcom reset;", start + " refcom execute;"},
       "no supplied move\n",
       start},
      {"fault", {start + " refcom reset;", start + " refcom fault;"}, "refcom fault\n", start},
      {"referee dies",
       {start + " refcom reset;", start + " refcom execute; sm e4;", ""},
       "",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
  };
  for (const auto& [what, records, message, position] : kCases) {
    const TempDir folder;
    Slave slave(folder, "link");
    // Takes the sign-on off the pipe, so the engine has written it before Wait closes the reading
    // end.
    slave.End().Receive();
    for (const std::string& record : records) {
      if (record.empty()) break;
      slave.End().Send(record);
    }
    EXPECT_EQ(slave.Wait(), 1) << what;
    const std::string output = slave.Output();
    EXPECT_THAT(output, HasSubstr((message.empty() ? "" : "EPDCommHandler: " + message) +
                                  "Duplex slave mode end\n" + FaultLine("epdcomm")))
        << what << ":\n"
        << output;
    // The next command works, on the position that the link left.
    EXPECT_THAT(output, EndsWith(FaultLine("epdcomm") + position + "\n")) << what;
    EXPECT_FALSE(std::filesystem::exists(slave.HistoryFile())) << what;
  }
}

TEST(EPDLink, EndsWithoutFaultAtADisconnect) {
  const TempDir folder;
  Slave slave(folder, "link");
  slave.End().Receive();
  slave.End().Command("reset");
  slave.End().Command("execute", " sm e2e4;");
  // Here execute plays a move without a reply, while respond plays the given move and then answers
  // with the engine's own, so one Receive is enough.
  slave.End().Command("respond", " sm c7c5;");
  const std::string reply = slave.End().Receive();
  EXPECT_THAT(reply,
              testing::StartsWith(
                  "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - refreq reply; sm "));
  const Board before = BoardOf("rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
  const MoveWord answer = ParseMoveText(before, Operand(reply, "sm"), Report::kErrors);
  ASSERT_NE(answer, kNoMove) << reply;
  // The link keeps the game's moves in its own game-history file while the game lasts.
  EXPECT_EQ(ReadFile(slave.HistoryFile()),
            Format("%9s\n%9s\n%9s\n", "e4", "c5", SanText(before, answer).c_str()));
  slave.End().Command("disconnect");
  EXPECT_EQ(slave.Wait(), 0);
  EXPECT_THAT(slave.Output(),
              EndsWith("Duplex slave mode end\n" + FenText(AfterMove(before, answer)) + "\n"));
}

TEST(EPDLink, PipesThatAreNotThereEndTheLinkAtOnce) {
  const TempDir folder;
  CaptureOutput(EGStartup);
  EXPECT_EQ(RunGlue("epdcomm " + folder.Path("nothing")).output,
            "Duplex slave mode begin\nDuplex slave mode end\n" + FaultLine("epdcomm"));
  // The engine's replies go to .pc0, and opening it must not create an ordinary file where no pipe
  // exists.
  EXPECT_FALSE(folder.Has("nothing.pc0"));
  EXPECT_EQ(RunGlue("epdshow").output.substr(0, 9), "rnbqkbnr/");
}

}  // namespace
