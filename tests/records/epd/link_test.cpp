#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>

#include "board/game.h"
#include "common/game_state.h"
#include "records/epd/glue_support.h"
#include "records/epd/kit/record.h"
#include "support/chess.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

// An engine in a process of its own, slave to the referee over the pipes "<base>.pc0" and
// "<base>.pc1" of a folder, which is its working folder too. When the link ends it shows its
// position, and exits with 0 when the link succeeded.
class Slave {
 public:
  Slave(const TempDir& folder, const std::string& base) : folder_(folder), base_(base) {
    for (const char* end : {".pc0", ".pc1"}) {
      if (mkfifo(folder.Path(base + end).c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    }
    pid_ = fork();
    if (pid_ == 0) RunSlave();
    // The slave opens the pipes in this order too.
    replies_ = File(std::fopen(folder.Path(base + ".pc0").c_str(), "r"));
    commands_ = File(std::fopen(folder.Path(base + ".pc1").c_str(), "w"));
  }
  ~Slave() {
    if (pid_ > 0 && exit_status_ < 0) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
  }

  void Send(const std::string& record) {
    std::fprintf(commands_.get(), "%s\n", record.c_str());
    std::fflush(commands_.get());
  }
  void Command(const std::string& command, const std::string& operations = "") {
    Send(std::string(kStartFen) + " refcom " + command + ";" + operations);
  }
  std::string Receive() {
    std::string line;
    for (int c; (c = std::fgetc(replies_.get())) != EOF && c != '\n';) line += char(c);
    return line;
  }
  // Ends the referee's side of the link, as if it had died.
  void HangUp() {
    commands_.reset();
    replies_.reset();
  }
  int Wait() {
    HangUp();
    int status = 0;
    waitpid(pid_, &status, 0);
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_status_;
  }
  std::string Output() const { return folder_.Read(base_ + ".out"); }
  std::string GamesFile() const { return folder_.Path(Format("c%05hd.pgn", short(pid_))); }
  std::string HistoryFile() const { return folder_.Path(Format("h%05hd.pml", short(pid_))); }

 private:
  [[noreturn]] void RunSlave() {
    if (chdir(folder_.Path().c_str()) != 0) _exit(3);
    const int output = open((base_ + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(output, STDOUT_FILENO);
    display_mask = 0;
    fixed_search_depth = 2;
    EGInit();
    // A game set up before the link must not be where its games begin.
    StartGameFrom(BoardOf("4k3/8/8/8/8/8/4P3/4K3 w - -"));
    command_line = "epdcomm " + base_;
    const bool done = EGDispatch(root_block);
    command_line = "epdshow";
    EGDispatch(root_block);
    std::fflush(stdout);
    _exit(done ? 0 : 1);
  }

  const TempDir& folder_;
  std::string base_;
  pid_t pid_ = -1;
  int exit_status_ = -1;
  File replies_, commands_;
};

std::string Operand(const std::string& record, const std::string& opcode) {
  const std::optional<EPDRecord> decoded = EPDDecodeText(record);
  if (!decoded) return "no record: " + record;
  return EPDFirstOperand(*decoded, opcode).value_or("");
}

bool LacksMaterial(const Position& position) {
  for (const Side side : {kWhite, kBlack}) {
    if (Count(position, side, kPawn) || Count(position, side, kRook) ||
        Count(position, side, kQueen) ||
        Count(position, side, kKnight) + Count(position, side, kBishop) > 1) {
      return false;
    }
  }
  return true;
}

// The result of the game if it has ended.
std::optional<std::string> GameOver(const Board& board, std::map<std::string, int>& seen) {
  if (LegalMoves(board).empty()) {
    if (!InCheck(board.position, board.side)) return "1/2-1/2";
    return board.side == kWhite ? "0-1" : "1-0";
  }
  const bool repeated = ++seen[FenText(board)] == 3;
  if (repeated || board.state.fifty_move_count >= 100 || LacksMaterial(board.position)) {
    return "1/2-1/2";
  }
  return std::nullopt;
}

TEST(EPDLink, TwoEnginesPlayAWholeGameUnderAReferee) {
  const TempDir folder;
  BySide<std::unique_ptr<Slave>> slaves;
  slaves[kWhite] = std::make_unique<Slave>(folder, "white");
  slaves[kBlack] = std::make_unique<Slave>(folder, "black");
  for (auto& slave : slaves) {
    EXPECT_EQ(slave->Receive(), std::string(kStartFen) + " refreq sign_on;");
    slave->Command("reset");
  }

  Board board = StandardBoard();
  std::map<std::string, int> seen;
  std::string last_move, result;
  constexpr int kLongestGame = 600;
  for (int ply = 0; ply < kLongestGame; ++ply) {
    Slave& mover = *slaves[board.side];
    mover.Command("respond", last_move.empty() ? "" : " sm " + last_move + ";");
    const std::string reply = mover.Receive();
    ASSERT_EQ(Operand(reply, "refreq"), "reply") << reply;
    const MoveWord move = ParseMoveText(board, Operand(reply, "sm"), Report::kErrors);
    ASSERT_NE(move, kNoMove) << reply << " in " << FenText(board);
    EXPECT_EQ(Operand(reply, "sm"), SanText(board, move));  // canonical
    last_move = SanText(board, move);
    board = AfterMove(board, move);
    if (const auto over = GameOver(board, seen)) {
      result = *over;
      break;
    }
  }
  if (result.empty()) result = "1/2-1/2";  // adjudicated
  slaves[board.side]->Command("execute", " sm " + last_move + ";");

  const std::string tags =
      " ptp Event \"Link test\" Site here Date 2026.12.29 Round 1 White "
      "\"white engine\" Black \"black engine\" Result " +
      result + ";";
  std::vector<std::string> games;
  for (auto& slave : slaves) {
    slave->Command("inform", tags);
    slave->Command("conclude");
    slave->Command("disconnect");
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
  EXPECT_THAT(games[0], Not(HasSubstr("FEN")));
}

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
    slave.Receive();
    for (const std::string& record : records) {
      if (record.empty()) break;
      slave.Send(record);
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
  slave.Receive();
  slave.Command("reset");
  slave.Command("execute", " sm e2e4;");
  slave.Command("respond", " sm c7c5;");
  const std::string reply = slave.Receive();
  EXPECT_THAT(reply,
              testing::StartsWith(
                  "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - refreq reply; sm "));
  const Board before = BoardOf("rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
  const MoveWord answer = ParseMoveText(before, Operand(reply, "sm"), Report::kErrors);
  ASSERT_NE(answer, kNoMove) << reply;
  slave.Command("disconnect");
  EXPECT_EQ(slave.Wait(), 0);
  EXPECT_THAT(slave.Output(),
              EndsWith("Duplex slave mode end\n" + FenText(AfterMove(before, answer)) + "\n"));
}

TEST(EPDLink, PipesThatAreNotThereEndTheLinkAtOnce) {
  const TempDir folder;
  CaptureOutput(EGInit);
  EXPECT_EQ(RunGlue("epdcomm " + folder.Path("nothing")).output,
            "Duplex slave mode begin\nDuplex slave mode end\n" + FaultLine("epdcomm"));
  EXPECT_FALSE(folder.Has("nothing.pc0"));
  EXPECT_EQ(RunGlue("epdshow").output.substr(0, 9), "rnbqkbnr/");
}

}  // namespace
