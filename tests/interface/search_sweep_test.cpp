// Every command word at every moment of a search: sent line by line while the engine thinks,
// ponders, analyses, annotates, runs a test suite or has just built a book, and just before and
// just after it sends a move, at the console and under xboard. After each line the engine must
// answer the next one, end with status 0 at "quit", move only for its own side and only legally in
// the game as the other end of the line sees it, and leave its files sound.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "board/make_move.h"
#include "support/book_bytes.h"
#include "support/chess.h"
#include "support/program.h"

namespace {

enum class Mode { kConsole, kXboard };

enum class State {
  kThinking,    // on its own move
  kPondering,   // on its guess at the reply to its move
  kAnalysing,   // the analysis loop
  kAnnotating,  // a game of a PGN file
  kSuite,       // the positions of a test file
  kBookBuilt,   // right after a book was made from a PGN file
  kBeforeMove,  // as its time for the move runs out
  kAfterMove,   // as soon as the move is out
};

// What a line does to the game as the sender sees it, once the engine has taken it.
enum class Effect {
  kNone,
  kOpponentMove,  // the line is a move of the side to move
  kNewGame,       // the start position, the engine playing Black
  kSetBoard,      // the position of `fen`
  kEdit,          // the placement of `fen`, the same side to move
  kTakeBack,      // one ply
  kRemove,        // two plies
  kReset,         // back to the first position
  kForce,         // the engine plays neither side
  kGo,            // the engine plays the side to move
  kPlayOther,     // the engine plays the side not to move
  kWhite,         // White to move, perhaps after a pass, and the engine plays Black
  kBlack,         // the other way round
  kUnknown,       // the game afterwards is not followed here
};

struct Line {
  const char* text;  // "@guess" is the move that the engine ponders on, or e5 without one
  Effect effect = Effect::kNone;
  const char* fen = "";
  const char* then = "";  // lines that belong to it, such as the board editor's
  bool ends = false;      // the program ends here
  bool slow = false;      // a benchmark: only where a search refuses it outright
  bool keeps_log = true;  // false for the line that removes the log file
};

constexpr const char* kSmallFen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";

// Every word of the command table, with arguments that a user or an interface would give, and the
// words of the EPD commands that do not read the terminal themselves.
const std::vector<Line>& SweptLines() {
  static const std::vector<Line> lines = {
      {"."},
      {"accepted draw"},
      {"adaptive 500K 16M 64M 1M 4M"},
      {"alarm off"},
      {"analyze"},
      {"annotate games.pgn w 1-2 0.1 0.1"},
      {"annotateh games.pgn b 1-2 0.1 0.1"},
      {"annotatet games.pgn wb 1-2 0.1 0.1"},
      {"batch on"},
      {"beep"},
      {"bench-3"},
      {.text = "bench", .slow = true},
      {.text = "bench1", .slow = true},
      {.text = "bench-1", .slow = true},
      {.text = "bench2", .slow = true},
      {.text = "bench-2", .slow = true},
      {.text = "bench3", .slow = true},
      {.text = "bench+1", .slow = true},
      {.text = "bench+2", .slow = true},
      {.text = "bench+3", .slow = true},
      {"bk"},
      {"white", Effect::kWhite},
      {"black", Effect::kBlack},
      {"bogus"},
      {"bookw freq 1"},
      {"book random 1"},
      {"book.bin create games.pgn 20"},
      {"channel 5"},
      {"cache 1M"},
      {"clock"},
      {"computer"},
      {"display"},
      {"depth 6"},
      {"draw offer"},
      {"easy"},
      {"echo sweep"},
      {"title sweep"},
      {"edit", Effect::kEdit, kSmallFen, "#\nKe1\nPe2\nc\nKe8\n."},
      {"egtb"},
      {.text = "end", .ends = true},
      {.text = "quit", .ends = true},
      {"eot"},
      {"evtest suite.epd"},
      {"exit"},
      {"flag on"},
      {"flip", Effect::kUnknown},
      {"flop", Effect::kUnknown},
      {"force", Effect::kForce},
      {"go", Effect::kGo},
      {"move", Effect::kGo},
      {"history"},
      {"hard"},
      {"hash 4M"},
      {"phash 1M"},
      {"hashp 1M"},
      {"help"},
      {"hint"},
      {"input lines.txt"},
      {"info"},
      {"kibitz 1"},
      {"learn 0"},
      {"level 40 5 0"},
      {"linelength 80"},
      {"list GM +sweeper"},
      {"load positions.txt first", Effect::kUnknown},
      {.text = "log off", .keeps_log = false},
      {"smpgroup 8"},
      {"smpmt 2"},
      {"mt 2"},
      {"cores 1"},
      {"smpnice 1"},
      {"smproot 1"},
      {"smpsn 8"},
      {"memory 32M"},
      {"mn 5"},
      {"mode normal"},
      {"name sweeper"},
      {"new", Effect::kNewGame},
      {"noise 1000"},
      {"operator 2"},
      {"otime 3000"},
      {"output long"},
      {"personality save sweep.vmt"},
      {"logpath ."},
      {"bookpath ."},
      {"tbpath ./TB"},
      {.text = "perf 1", .slow = true},
      {"perft 3"},
      {"pgn Event sweep"},
      {"ping 7"},
      {"playother", Effect::kPlayOther},
      {"ponder off"},
      {"post"},
      {"nopost"},
      {"protover 2"},
      {"random"},
      {"rating 2000 1900"},
      {"remove", Effect::kRemove},
      {"reset 1", Effect::kReset},
      {"read games.pgn", Effect::kUnknown},
      {"reada games.pgn", Effect::kUnknown},
      {"rejected draw"},
      {"resign 9"},
      {"result 1-0"},
      {"savegame saved.pgn"},
      {"savepos saved.fen"},
      {"scale 50"},
      {"search e4"},
      {"settc 40 100 40 100"},
      {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Effect::kSetBoard, kSmallFen},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Effect::kSetBoard, kSmallFen},
      {"score"},
      {"sd 8"},
      {"show book"},
      {"skill 100"},
      {"sn 200000"},
      {"speech off"},
      {"st 0.2"},
      {"surplus 10"},
      {"swindle off"},
      {"tags"},
      {"test suite.epd"},
      {"time 3000"},
      {"timebook 100 10"},
      {"timeleft 3000 3000"},
      {"trace 0"},
      {"tt", Effect::kNone, "", "-1"},
      {"undo", Effect::kTakeBack},
      {"usage 100"},
      {"variant nocastle"},
      {"whisper 1"},
      {"wild 7", Effect::kSetBoard, "4k3/5ppp/8/8/8/8/PPP5/3K4 w - - 0 1"},
      {"xboard"},
      {"winboard"},
      {"?"},
      {"!true"},
      {"epdnoop"},
      {"epdshow"},
      {"e4", Effect::kOpponentMove},
      {"a6", Effect::kOpponentMove},
      {"@guess", Effect::kOpponentMove},
      {"xyzzy"},
  };
  return lines;
}

// The game as the other end of the line sees it.
struct Game {
  std::vector<Board> boards = {BoardOf(kStartFen)};  // from the first position
  std::optional<Side> engine;                        // the side the engine plays
};

// The same men with the side to move given, and no capture en passant, as "white", "black" and
// "edit" leave them.
Board WithSideToMove(const Board& board, Side side) {
  return board.side == side ? board : AfterPass(board);
}

// The engine's move: false, with the reason, when it is not the engine's to make or no move at all.
bool PlayEngineMove(Game& game, const std::string& text, std::string& fault) {
  const Board& board = game.boards.back();
  if (game.engine != board.side) {
    fault = "the engine played " + text + " for the side it does not play, in " + FenText(board);
    return false;
  }
  const MoveWord move = ParseMoveText(board, text, Report::kSilent);
  if (!move) {
    fault = "the engine played " + text + ", no legal move in " + FenText(board);
    return false;
  }
  game.boards.push_back(AfterMove(board, move));
  return true;
}

void TakeBack(Game& game, int plies) {
  while (plies-- > 0 && game.boards.size() > 1) game.boards.pop_back();
}

// False when the game is no longer followed.
bool ApplyEffect(Game& game, const Line& line, const std::string& text) {
  const Board board = game.boards.back();
  switch (line.effect) {
    case Effect::kNone:
      break;
    case Effect::kOpponentMove:
      if (const MoveWord move = ParseMoveText(board, text, Report::kSilent))
        game.boards.push_back(AfterMove(board, move));
      break;
    case Effect::kNewGame:
      game = Game{.engine = kBlack};
      break;
    case Effect::kSetBoard:
      game.boards = {BoardOf(line.fen)};
      break;
    case Effect::kEdit:
      game.boards = {WithSideToMove(BoardOf(line.fen), board.side)};
      break;
    case Effect::kTakeBack:
      TakeBack(game, 1);
      break;
    case Effect::kRemove:
      TakeBack(game, 2);
      break;
    case Effect::kReset:
      TakeBack(game, int(game.boards.size()));
      break;
    case Effect::kForce:
      game.engine.reset();
      break;
    case Effect::kGo:
      game.engine = board.side;
      break;
    case Effect::kPlayOther:
      game.engine = Opponent(board.side);
      break;
    case Effect::kWhite:
    case Effect::kBlack: {
      const Side to_move = line.effect == Effect::kWhite ? kWhite : kBlack;
      game.boards.push_back(WithSideToMove(board, to_move));
      game.engine = Opponent(to_move);
      break;
    }
    case Effect::kUnknown:
      return false;
  }
  return true;
}

struct EngineMove {
  std::size_t at;  // in the output
  std::string text;
};

// The engine's moves: "move X" under xboard, "White(1): X" followed by its time at the console.
// A move typed during a search is echoed in the same form: the first one after the line was sent
// that repeats the line is that echo.
std::vector<EngineMove> EngineMoves(const std::string& output, std::size_t sent_at,
                                    const std::string& sent) {
  static const std::regex move_line(
      R"((?:^|\n)(?:move (\S+)\n|(?:White|Black)\(\d+\): (\S+)\n +time used:))");
  std::vector<EngineMove> moves;
  bool echo_seen = false;
  for (auto at = std::sregex_iterator(output.begin(), output.end(), move_line);
       at != std::sregex_iterator(); ++at) {
    const auto& match = *at;
    const std::size_t position = match.position(match[1].matched ? 1 : 2);
    if (match[2].matched && !echo_seen && position >= sent_at && match[2] == sent) {
      echo_seen = true;
      continue;
    }
    moves.push_back({position, match[1].matched ? match[1] : match[2]});
  }
  return moves;
}

// Whether the engine said it would not take the line, in any of its forms.
bool Refused(const std::string& answer) {
  for (const char* refusal : {"command not legal now", "unrecognized/illegal command",
                              "Illegal move", "illegal move", "usage:", "ERROR", "cannot pass"}) {
    if (answer.find(refusal) != std::string::npos) return true;
  }
  return false;
}

// Replays the engine's moves on the game; the line takes effect before the move at `effect_at`,
// after the last one when that is past them all, and never without it.
std::string JudgeMoves(Game game, const std::vector<EngineMove>& moves, const Line& line,
                       const std::string& text, std::optional<std::size_t> effect_at) {
  for (std::size_t index = 0; index < moves.size(); ++index) {
    if (effect_at == index && !ApplyEffect(game, line, text)) return "";
    std::string fault;
    if (!PlayEngineMove(game, moves[index].text, fault)) return fault;
  }
  return "";
}

// Empty when the engine's moves are sound with the line taking effect before the first move that
// came after it was sent; when the line may have crossed a move on its way, before some later one.
std::string JudgeGame(const Game& start, const std::vector<EngineMove>& moves, std::size_t sent_at,
                      const Line& line, const std::string& text, bool refused, bool racing) {
  std::size_t first_after = 0;
  while (first_after < moves.size() && moves[first_after].at < sent_at) ++first_after;
  if (refused || line.effect == Effect::kNone) {
    return JudgeMoves(start, moves, line, text, std::nullopt);
  }
  const std::size_t last = racing ? moves.size() : first_after;
  std::string fault;
  for (std::size_t effect_at = first_after; effect_at <= last; ++effect_at) {
    fault = JudgeMoves(start, moves, line, text, effect_at);
    if (fault.empty()) return "";
  }
  return fault;
}

// The game file holds a fixed-width record a ply; nothing else may be in it.
std::string JudgeFiles(const TempDir& folder, const Line& line) {
  if (line.keeps_log && !folder.Has("log.001")) return "no log file";
  for (int number = 1; number < 10; ++number) {
    const std::string name = "game.00" + std::to_string(number);
    if (!folder.Has(name)) continue;
    const std::string records = folder.Read(name);
    constexpr std::size_t kRecord = 10;
    if (records.size() % kRecord) return name + " is cut inside a record";
    for (std::size_t at = 0; at < records.size(); at += kRecord) {
      const std::string record = records.substr(at, kRecord);
      if (record == std::string(kRecord, '\0')) continue;
      if (record.back() != '\n' || record.find('\n') != kRecord - 1)
        return name + " holds a broken record";
    }
  }
  if (folder.Has("book.bin")) {
    try {
      ReadRawBook(folder.Read("book.bin"));
    } catch (const std::exception& fault) {
      return std::string("book.bin: ") + fault.what();
    }
  }
  return "";
}

void WriteFixtures(const TempDir& folder) {
  folder.Write("games.pgn",
               "[Event \"sweep\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"1-0\"]\n\n"
               "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n"
               "[Event \"sweep\"]\n[White \"c\"]\n[Black \"d\"]\n[Result \"0-1\"]\n\n"
               "1. d4 d5 2. c4 e6 3. Nc3 Nf6 0-1\n");
  folder.Write(
      "suite.epd",
      "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"mate\";\n"
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; id \"open\";\n");
  folder.Write("lines.txt", "sd 6\necho done\n");
  folder.Write("positions.txt", "first\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n");
}

using std::chrono::milliseconds;

// A benchmark takes seconds; the sanitizers slow the program several times over.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr milliseconds kAnswerLimit{600'000};
#else
constexpr milliseconds kAnswerLimit{60'000};
#endif

struct Sweep {
  Mode mode;
  State state;
};

// One case: the program is brought into the state, the line goes in, and the four things are
// judged. Returns what went wrong, or nothing.
std::string RunCase(const Sweep& sweep, const Line& line) {
  const TempDir folder;
  WriteFixtures(folder);
  const bool xboard = sweep.mode == Mode::kXboard;
  // At the console the engine reads a terminal during a search; through a pipe it would not.
  Program program(folder, {.connection = xboard ? Connection::kPipes : Connection::kTerminal});
  std::string output;
  const auto wait_for = [&](const std::string& text) { output += program.WaitFor(text); };
  const auto pause = [](int ms) { std::this_thread::sleep_for(milliseconds(ms)); };
  if (xboard) {
    program.Send("xboard\nprotover 2");
    wait_for("feature done=1\n");
    program.Send("new\npost");
  }
  Game game;
  std::string guess;
  switch (sweep.state) {
    case State::kThinking:
      program.Send("hard\nst 2\ngo");
      game.engine = kWhite;
      pause(100);
      break;
    case State::kPondering:
      program.Send("hard\nst 0.1\ngo");
      game.engine = kWhite;
      if (xboard) {
        wait_for("\nHint: ");
        guess = program.WaitFor("\n");
        output += guess;
        guess.pop_back();
      } else {
        wait_for(" [pondering]");
        const std::size_t start = output.rfind("): ", output.size() - 12) + 3;
        guess = output.substr(start, output.size() - 12 - start);
      }
      pause(50);
      break;
    case State::kAnalysing:
      program.Send("st 0.2\nanalyze");
      pause(100);
      break;
    case State::kAnnotating:
      program.Send("st 0.2\nannotate games.pgn w 1-1 0.1 0.2");
      game.engine = kBlack;
      pause(150);
      break;
    case State::kSuite:
      program.Send("st 0.2\ntest suite.epd");
      game.engine = kBlack;
      pause(100);
      break;
    case State::kBookBuilt:
      program.Send("st 0.2\nbook.bin create games.pgn 20");
      game.engine = kBlack;
      break;
    case State::kBeforeMove:
      program.Send("hard\nst 0.3\ngo");
      game.engine = kWhite;
      pause(290);
      break;
    case State::kAfterMove:
      program.Send("hard\nst 0.1\ngo");
      game.engine = kWhite;
      wait_for(xboard ? "\nmove " : "time used:");
      wait_for("\n");
      break;
  }

  std::string text = line.text;
  if (text == "@guess") text = guess.empty() ? "e5" : guess;
  const std::size_t sent_at = output.size();
  program.Send(line.then[0] ? text + "\n" + line.then : text);
  std::string fault;
  try {
    if (!line.ends) {
      // The answer to a ping waits for the engine's move, which need not take its whole time.
      program.Send(sweep.state == State::kThinking ? "ping 1\n?" : "ping 1");
      output += program.WaitFor("pong 1\n", kAnswerLimit);
    }
  } catch (const std::exception& error) {
    fault = "no answer to the next line: " + std::string(error.what());
  }
  const std::string answer = output.substr(sent_at);
  if (fault.empty()) {
    if (!line.ends) program.Send("quit");
    output += program.Finish(kAnswerLimit);
    if (program.ExitStatus() != 0)
      fault = "exit status " + std::to_string(program.ExitStatus()) + " at quit";
  }
  if (fault.empty()) {
    fault = JudgeGame(game, EngineMoves(output, sent_at, text), sent_at, line, text,
                      Refused(answer), sweep.state == State::kBeforeMove);
  }
  if (fault.empty()) fault = JudgeFiles(folder, line);
  if (fault.empty()) return "";
  return fault + "\n--- the output:\n" + output;
}

class SearchSweep : public testing::TestWithParam<Sweep> {};

TEST_P(SearchSweep, EveryCommandWordAnswersAndKeepsTheGameSound) {
  const Sweep sweep = GetParam();
  // The benchmarks take seconds each when they run, so they go only where a search refuses them.
  std::vector<const Line*> lines;
  for (const Line& line : SweptLines()) {
    if (!line.slow || sweep.state == State::kThinking) lines.push_back(&line);
  }
  std::atomic<std::size_t> next = 0;
  std::mutex failures;
  const auto work = [&] {
    for (std::size_t index; (index = next++) < lines.size();) {
      std::string fault;
      try {
        fault = RunCase(sweep, *lines[index]);
      } catch (const std::exception& error) {
        fault = error.what();
      }
      if (!fault.empty()) {
        const std::lock_guard guard(failures);
        ADD_FAILURE() << "after \"" << lines[index]->text << "\": " << fault;
      }
    }
  };
  constexpr int kWorkers = 4;  // the processors that the test's build file gives it
  std::vector<std::thread> workers;
  for (int worker = 0; worker < kWorkers; ++worker) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
}

std::string SweepText(const Sweep& sweep) {
  static const char* const states[] = {"Thinking",      "Pondering",    "Analysing",
                                       "Annotating",    "RunningTests", "AfterBookCreation",
                                       "BeforeItsMove", "AfterItsMove"};
  return std::string(sweep.mode == Mode::kXboard ? "Xboard" : "Console") + states[int(sweep.state)];
}

void PrintTo(const Sweep& sweep, std::ostream* out) { *out << SweepText(sweep); }

std::string SweepName(const testing::TestParamInfo<Sweep>& info) { return SweepText(info.param); }

std::vector<Sweep> AllSweeps() {
  std::vector<Sweep> sweeps;
  for (const Mode mode : {Mode::kConsole, Mode::kXboard}) {
    for (int state = 0; state <= int(State::kAfterMove); ++state)
      sweeps.push_back({mode, State(state)});
  }
  return sweeps;
}

INSTANTIATE_TEST_SUITE_P(EveryState, SearchSweep, testing::ValuesIn(AllSweeps()), SweepName);

}  // namespace
