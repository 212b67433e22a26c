#include "interface/suites.h"

#include <cstdio>
#include <vector>

#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "book/files.h"
#include "common/file.h"
#include "common/game_state.h"
#include "common/input.h"
#include "common/output.h"
#include "common/override.h"
#include "common/settings.h"
#include "common/text.h"
#include "evaluate/evaluate.h"
#include "interface/commands/execute.h"
#include "interface/commands/game.h"
#include "interface/new_game.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

struct BenchmarkPosition {
  const char* fen;
  int depth;
};

constexpr BenchmarkPosition kBenchmark[] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w", 19},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq", 19},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w", 22},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b", 19},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b", 20},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq", 19},
};

constexpr int kBenchmarkTime = 900 * kSecond;  // the depth, not the clock, ends each search
constexpr int kOutOfBook = 1000;               // as many moves out of book as the book ever asks
constexpr int kEpdFields = 4;                  // placement, side, castling and en passant
constexpr int kBannerWidth = 67;
constexpr int kBannerTextWidth = 65;

struct SearchTotals {
  int positions = 0;
  int right = 0;
  std::uint64_t nodes = 0;
  Centiseconds time = 0;
  std::int64_t depths = 0;
};

// A search for the side to move of the game's position, from empty tables, as if it were the
// engine's move; the same position gives the same tree every time.
SearchResult SearchGamePosition() {
  const Override out_of_book(last_search.moves_since_book, kOutOfBook);
  ClearHashTables();
  ForgetPreviousSearch();
  game_state.own_side = game_state.wtm;
  root_block.ply_state[1] = root_block.ply_state[0];
  return IterativeSearch({.side = game_state.wtm, .kind = SearchKind::kSuite});
}

// The words that fit the frame; a position's name is shown whole, however long it is.
void ShowBanner(const std::vector<std::string>& words, bool whole = false) {
  const std::string rule(kBannerWidth + 3, '=');
  std::string text = "! ";
  int width = 0;
  for (const std::string& word : words) {
    if (!whole && width + int(word.size()) + 1 > kBannerTextWidth) break;
    text += word + " ";
    width += int(word.size()) + 1;
  }
  text += std::string(std::max(kBannerWidth - width, 0), ' ') + "!\n";
  EmitMessage(kShowAlways, "%s\n%s%s\n", rule.c_str(), text.c_str(), rule.c_str());
}

// Reads the expected moves of the game's position, to be avoided or found; with marks, a '?' after
// a word makes the test one of moves to avoid from there on, '!' one of moves to find.
void ReadSolution(const std::vector<std::string>& words, bool marks, bool avoid) {
  search_state.solution_moves.clear();
  search_state.solution_is_avoid = avoid;
  EmitMessage(kShowAlways, "solution ");
  const Board board = GameBoard();
  for (std::string word : words) {
    if (marks && !word.empty() && (word.back() == '?' || word.back() == '!')) {
      search_state.solution_is_avoid = word.back() == '?';
      word.pop_back();
    }
    const MoveWord move = ParseMoveText(board, word, Report::kErrors);
    if (!move) {
      Print("%s", DrawBoard(board.position).c_str());
      continue;
    }
    if (search_state.solution_moves.size() == kMaxSolutionMoves) continue;
    search_state.solution_moves.push_back(move);
    EmitMessage(kShowAlways, "%d. %s%s", int(search_state.solution_moves.size()),
                MoveToText(board, move).c_str(), search_state.solution_is_avoid ? "? " : "  ");
  }
  EmitMessage(kShowAlways, "\n");
}

// Searches the position and judges the move that the engine would play.
void TestPosition(SearchTotals& totals) {
  const MoveWord move = SearchGamePosition().move;
  totals.positions += 1;
  totals.time += search_state.search_end_time - search_state.search_clock_start;
  totals.nodes += root_block.node_count;
  totals.depths += search_state.deepening_depth;
  const bool right = SolvesTest(move);
  totals.right += right;
  EmitMessage(kShowAlways, "----------------------> solution %s (%d/%d).\n",
              right ? "correct" : "incorrect", totals.right, totals.positions);
  search_state.solution_moves.clear();
}

void ShowSummary(const SearchTotals& totals) {
  if (totals.positions == 0) return;
  const int wrong = totals.positions - totals.right;
  const Centiseconds time = std::max<Centiseconds>(totals.time, 1);
  EmitMessage(kShowAlways, "\n\n\ntest results summary:\n\n");
  EmitMessage(kShowAlways, "total positions searched..........%12d\n", totals.positions);
  EmitMessage(kShowAlways, "number right......................%12d\n", totals.right);
  EmitMessage(kShowAlways, "number wrong......................%12d\n", wrong);
  EmitMessage(kShowAlways, "percentage right..................%12d\n",
              totals.right * 100 / totals.positions);
  EmitMessage(kShowAlways, "percentage wrong..................%12d\n",
              wrong * 100 / totals.positions);
  EmitMessage(kShowAlways, "total nodes searched..............%12llu\n",
              static_cast<unsigned long long>(totals.nodes));
  EmitMessage(kShowAlways, "average search depth..............%12.1f\n",
              double(totals.depths) / totals.positions);
  EmitMessage(kShowAlways, "nodes per second..................%12lld\n",
              static_cast<long long>(totals.nodes * kSecond / time));
  EmitMessage(kShowAlways, "total time........................%12s\n",
              FormatElapsed(totals.time).c_str());
}

// What the suite runner keeps between its calls.
struct SuiteRunner {
  // Test files may name other files, but never one that is being run: it would never end.
  bool suite_running = false;
} suite_runner;

// A test suite measures the search alone: the main book and the book searched first are closed,
// and stay closed for the rest of the run.
void CloseBooksForTests() {
  for (File* book : {&book_files.start_book_stream, &book_files.computer_book_stream}) {
    if (*book && book->get() == book_files.first_book_stream) book->reset();
  }
  book_files.first_book_stream = nullptr;
  book_files.main_book_stream.reset();
}

File OpenSuite(const std::string& path) {
  File file = OpenFile(path, "r");
  if (!file) Print("file %s does not exist.\n", path.c_str());
  return file;
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the operation with the opcode begins, a blank before it and one after, outside the quoted
// strings of other operations: a comment or a name may hold the words "bm", "am" or "id" too. The
// blanks may be tabs, as some tools write them. The answer is the place of the blank before it.
std::size_t FindOperation(const std::string& line, std::string_view opcode) {
  bool quoted = false;
  for (std::size_t at = 1; at < line.size(); ++at) {
    if (line[at] == '"') quoted = !quoted;
    if (quoted || !IsBlank(line[at - 1]) || !std::string_view(line).substr(at).starts_with(opcode))
      continue;
    const std::size_t after = at + opcode.size();
    if (after < line.size() && IsBlank(line[after])) return at - 1;
  }
  return std::string::npos;
}

// One position a line: its FEN fields, then operations that end at ';'. Only the fields and the
// operations "bm", "am" and "id" are read; nothing in a line is run.
void RunEpdTestSuite(std::FILE* file) {
  SearchTotals totals;
  std::string line;
  while (ReadLine(file, line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::size_t found = FindOperation(line, "bm");
    if (found == std::string::npos) found = FindOperation(line, "am");
    if (found == std::string::npos) {
      EmitMessage(kShowAlways, "Error am/bm field missing, input string follows\n%s\n",
                  line.c_str());
      continue;
    }
    const std::string operation = line.substr(found + 1, line.find(';', found) - found - 1);
    if (const std::size_t id = FindOperation(line, "id"); id != std::string::npos) {
      const std::size_t open = line.find('"', id), close = line.find('"', open + 1);
      if (close != std::string::npos) ShowBanner({line.substr(open + 1, close - open - 1)}, true);
    }
    Words fields = SplitArguments(line.substr(0, found), " \t");
    fields.list.resize(std::min(fields.size(), kEpdFields));
    if (!LoadPositionText(fields)) continue;
    const Words moves = SplitArguments(operation, " \t");
    std::vector<std::string> words(moves.list.begin() + 1, moves.list.end());
    ReadSolution(words, false, moves[0] == "am");
    TestPosition(totals);
  }
  ShowSummary(totals);
}

// Lines of commands, with "title", "solution" and "end" for the tests themselves.
void RunNativeTestSuite(SmpBlock& block, std::FILE* file) {
  SearchTotals totals;
  std::string line;
  while (ReadLine(file, line)) {
    const Words words = SplitArguments(line, " ;");
    const std::vector<std::string> rest(words.From(1).list);
    if (words[0] == "end") break;
    if (words[0] == "title") {
      ShowBanner(rest);
    } else if (words[0] == "solution") {
      ReadSolution(rest, true, false);
      TestPosition(totals);
    } else if (!words.empty() && !words[0].starts_with('#')) {
      RunCommandLine(block, line);
    }
  }
  ShowSummary(totals);
}

}  // namespace

void RunBenchmark(int depth_change) {
  // The game's limits wait until the benchmark is done.
  const Override search_time(search_limits.fixed_search_time, kBenchmarkTime);
  const Override node_limit(search_limits.fixed_search_nodes, 0);
  const Override depth(search_limits.fixed_search_depth, 0);
  const Override mask(display_settings.display_mask, int(kShowTime));
  if (depth_change) {
    EmitMessage(kShowAlways, "Running benchmark %d. . .\n", depth_change);
  } else {
    EmitMessage(kShowAlways, "Running benchmark. . .\n");
  }
  Print(".");
  std::fflush(stdout);
  std::uint64_t nodes = 0;
  Centiseconds time = 0;
  // Its positions are no game, and the game's record is left as it was; the new game that follows
  // begins a record of its own.
  for (const BenchmarkPosition& position : kBenchmark) {
    SetGamePosition(*ParseFen(SplitArguments(position.fen, " "), Report::kErrors));
    search_limits.fixed_search_depth = position.depth + depth_change;
    SearchGamePosition();
    nodes += root_block.node_count;
    time += search_state.search_end_time - search_state.move_clock_start;
    Print(&position == &std::end(kBenchmark)[-1] ? "\n" : ".");
    std::fflush(stdout);
  }
  const double seconds = std::max<double>(double(time) / kSecond, 0.01);
  EmitMessage(kShowAlways, "Total nodes: %llu\n", static_cast<unsigned long long>(nodes));
  EmitMessage(kShowAlways, "Raw nodes per second: %lld\n",
              static_cast<long long>(double(nodes) / seconds));
  EmitMessage(kShowAlways, "Total elapsed time: %.2f\n", double(time) / kSecond);
  search_settings.test_exit_count = kDefaultTestExitCount;
  BeginNewGame();
}

void EvalSymmetryTest(const std::string& path) {
  const File file = OpenFile(path, "r");
  if (!file) {
    Print("file %s does not exist.\n", path.c_str());
    return;
  }
  std::string line;
  while (ReadLine(file.get(), line)) {
    const Words words = SplitArguments(line, " ;");
    if (words[0] == "end") break;
    if (words.empty()) continue;
    std::string name;
    for (int i = 2; i < words.size(); ++i) {
      if (words[i] == "id") {
        name = words[i + 1];
        break;
      }
    }
    std::optional<Board> board = ParseFen(words, Report::kErrors);
    if (!board) continue;
    // Castling would be lost by a mirror image.
    board->state.castle_rights = {};
    RebuildPositionState(board->position, board->state);
    SetGamePosition(*board);
    game_state.own_side = game_state.wtm;
    const auto evaluate = [] {
      root_block.ply_state[1] = root_block.ply_state[0];
      root_block.pawn_entry_copy.key_check = 0;
      return ScorePosition(root_block, 0, game_state.wtm);
    };
    std::array<int, 4> scores{};
    scores[0] = evaluate();
    int mirror = 1;
    for (void (*transform)() : {FlopBoard, FlipBoard, FlopBoard, FlipBoard}) {
      transform();
      if (mirror < 4) scores[mirror++] = evaluate();
    }
    Print("FEN = %s\n%s", line.c_str(), DrawBoard(root_block.board_state).c_str());
    if (!name.empty()) EmitMessage(kShowAlways, "id=%s  ", name.c_str());
    EmitMessage(kShowAlways, "wtm=%d  score=%d  %d (flop)  %d (flip)  %d (flop)\n",
                int(game_state.wtm), scores[0], scores[1], scores[2], scores[3]);
  }
}

void RunTestSuite(const std::string& path) {
  if (suite_runner.suite_running) {
    EmitMessage(kShowAlways, "ERROR.  a test suite is running already.\n");
    return;
  }
  const File file = OpenSuite(path);
  if (!file) return;
  const Override running(suite_runner.suite_running, true);
  CloseBooksForTests();
  EmitMessage(kShowAlways, "\n");
  // The command form begins with its first title; an EPD record may hold the word anywhere, in
  // a name say.
  std::string first;
  const bool native = ReadLine(file.get(), first) &&
                      SplitArguments(WithoutByteOrderMark(first), " \t;")[0] == "title";
  std::rewind(file.get());
  SkipByteOrderMark(file.get());
  native ? RunNativeTestSuite(root_block, file.get()) : RunEpdTestSuite(file.get());
  search_settings.test_exit_count = kDefaultTestExitCount;
}
