// How the parallel search scales: node rate and time to depth with several thread counts, against
// one thread in the same run. Each run searches every position once with every thread count, the
// counts taking turns, so that a slow spell of the machine falls on all of them alike. With
// --yardstick, another engine that speaks UCI searches the same positions for a fixed time with
// the same thread counts within each run, and its node rate is shown beside ours.
//
// With --settings, every pair of group size and split minimum given takes its turn in each run, so
// that the settings are compared in the same run as the thread counts are; one thread, which never
// splits, is measured once a run.
//
//   veskar_scaling [--threads 1,4,8] [--runs 5] [--offset -3] [--smpgroup 4] [--smpsn 2000]
//                  [--settings 4:2000,8:1000] [--yardstick ENGINE] [--yardstick-ms 2000]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/threads.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_table.h"
#include "search/hash_tables.h"
#include "search/iteration.h"
#include "search/settings.h"
#include "search/split.h"
#include "search/state.h"

namespace {

struct BenchPosition {
  const char* fen;
  int depth;  // with the default offset
};

// The positions of the "bench" command, at the depths of "bench-3" by default.
constexpr BenchPosition kPositions[] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 19},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", 19},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", 22},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 19},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -", 20},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -", 19},
};

struct Measure {
  double seconds = 0;
  std::uint64_t nodes = 0;
  double processor_seconds = 0;  // of all our threads, in the program and in the system
};

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return double(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Measure Search(const char* fen, int threads, int depth) {
  search_settings.thread_limit = threads;
  StartGameFrom(*ParseFen(fen, Report::kErrors));
  ClearHashTables();
  search_limits.fixed_search_depth = depth;
  const double processor_start = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  IterativeSearch({.side = GameBoard().side, .kind = SearchKind::kSuite});
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;

  return {spent.count(), root_block.node_count, ProcessorSeconds() - processor_start};
}

// An engine that speaks UCI, through a pair of pipes.
class UciEngine {
 public:
  explicit UciEngine(const char* program) {
    int to[2], from[2];
    if (pipe(to) || pipe(from)) return;
    std::signal(SIGPIPE, SIG_IGN);  // an engine that is not there is found out by its silence
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      close(to[1]);
      close(from[0]);
      execlp(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    input_ = fdopen(to[1], "w");
    output_ = fdopen(from[0], "r");
    Send("uci");
    if (!WaitFor("uciok")) pid_ = -1;
  }
  ~UciEngine() {
    if (input_) {
      Send("quit");
      std::fclose(input_);
    }
    if (output_) std::fclose(output_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  UciEngine(const UciEngine&) = delete;
  UciEngine& operator=(const UciEngine&) = delete;

  bool Works() const { return pid_ > 0; }

  // The nodes it searched, and its own count of the time, in seconds.
  Measure Search(const char* fen, int threads, int milliseconds) {
    Send("setoption name Threads value " + std::to_string(threads));
    Send("ucinewgame");
    Send(std::string("position fen ") + fen + " 0 1");
    Send("isready");
    WaitFor("readyok");
    Send("go movetime " + std::to_string(milliseconds));
    Measure measure;
    std::string line;
    while (ReadLine(line) && !line.starts_with("bestmove")) {
      std::istringstream words(line);
      std::uint64_t nodes = 0, time = 0;
      for (std::string word; words >> word;) {
        if (word == "nodes") words >> nodes;
        if (word == "time") words >> time;
      }
      if (nodes && time) measure = {double(time) / 1000, nodes};
    }
    return measure;
  }

 private:
  void Send(const std::string& line) {
    std::fprintf(input_, "%s\n", line.c_str());
    std::fflush(input_);
  }

  bool ReadLine(std::string& line) {
    char buffer[4096];
    if (!std::fgets(buffer, sizeof buffer, output_)) return false;
    line = buffer;
    return true;
  }

  bool WaitFor(const std::string& word) {
    std::string line;
    while (ReadLine(line)) {
      if (line.starts_with(word)) return true;
    }
    return false;
  }

  pid_t pid_ = -1;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
};

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::vector<int> ParseCounts(const char* text) {
  std::vector<int> counts;
  for (const char* part = text; *part;
       part += std::strcspn(part, ",") + (part[std::strcspn(part, ",")] != 0)) {
    counts.push_back(std::atoi(part));
  }
  return counts;
}

// `smpgroup` and `smpsn`.
struct SplitSettings {
  int group, min_nodes;
};

std::vector<SplitSettings> ParseSettings(const char* text) {
  std::vector<SplitSettings> settings;
  for (const char* part = text; *part;
       part += std::strcspn(part, ",") + (part[std::strcspn(part, ",")] != 0)) {
    const char* const colon = std::strchr(part, ':');
    if (!colon || colon > part + std::strcspn(part, ",")) return {};
    settings.push_back({std::atoi(part), std::atoi(colon + 1)});
  }
  return settings;
}

// A thread count with the settings it searches under; one row of the table.
struct Configuration {
  int threads;
  SplitSettings settings;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts = {1, 4, 8};
  int runs = 5, offset = -3, yardstick_ms = 2000;
  const char* yardstick_program = nullptr;
  std::vector<SplitSettings> settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--yardstick") && std::strcmp(argv[i + 1], "none")) {
      yardstick_program = argv[i + 1];
    }
    if (!std::strcmp(argv[i], "--yardstick-ms")) yardstick_ms = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--threads")) counts = ParseCounts(argv[i + 1]);
    if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--offset")) offset = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--smpgroup"))
      search_settings.split_group_size = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--smpsn")) search_settings.split_min_nodes = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--settings")) {
      settings = ParseSettings(argv[i + 1]);
      if (settings.empty()) runs = 0;
    }
  }
  if (counts.empty() || runs < 1) {
    std::fprintf(stderr,
                 "usage:  veskar_scaling [--threads 1,4,8] [--runs 5] [--offset -3] [--smpgroup 4] "
                 "[--smpsn 2000] [--settings 4:2000,8:1000] [--yardstick ENGINE] "
                 "[--yardstick-ms 2000]\n");
    return 1;
  }
  const bool compares_settings = !settings.empty();
  if (!compares_settings) {
    settings = {{search_settings.split_group_size, search_settings.split_min_nodes}};
  }
  std::vector<Configuration> configurations;
  for (const int threads : counts) {
    for (const SplitSettings& each : settings) {
      configurations.push_back({threads, each});
      if (threads == 1) break;
    }
  }

  BuildMagicTables();
  PrepareEvaluation();
  ResizePawnTable(kDefaultPawnEntries);
  ResizeTransRefTable(kDefaultTransRefEntries * 8);
  ResizePathTable(kDefaultPathEntries);
  display_settings.display_mask = 0;
  display_settings.batch_mode = true;
  search_settings.stop_idle_helpers = false;

  std::unique_ptr<UciEngine> yardstick;
  if (yardstick_program) {
    yardstick = std::make_unique<UciEngine>(yardstick_program);
    if (!yardstick->Works()) {
      std::fprintf(stderr, "%s does not answer as a UCI engine\n", yardstick_program);
      return 1;
    }
  }

  // By configuration, one value a run; the yardstick's by thread count.
  const std::size_t rows = configurations.size();
  std::vector<std::vector<double>> rates(rows), times(rows), processors(rows);
  std::vector<std::vector<double>> yardstick_rates(counts.size());
  const auto label = [&](std::size_t c) {
    const Configuration& row = configurations[c];
    return compares_settings && row.threads > 1
               ? Format("  smpgroup %2d  smpsn %5d", row.settings.group, row.settings.min_nodes)
               : std::string();
  };
  for (int run = 1; run <= runs; ++run) {
    for (std::size_t c = 0; c < rows; ++c) {
      search_settings.split_group_size = configurations[c].settings.group;
      search_settings.split_min_nodes = configurations[c].settings.min_nodes;
      Measure total;
      for (const auto [fen, depth] : kPositions) {
        const Measure one = Search(fen, configurations[c].threads, std::max(depth + offset, 1));
        total.seconds += one.seconds;
        total.nodes += one.nodes;
        total.processor_seconds += one.processor_seconds;
      }
      rates[c].push_back(double(total.nodes) / total.seconds);
      times[c].push_back(total.seconds);
      processors[c].push_back(total.processor_seconds / total.seconds);
      std::printf("run %d  threads %2d  %7.2f s  %12" PRIu64
                  " nodes  %6.0fK nps  %5.2f processors%s\n",
                  run, configurations[c].threads, total.seconds, total.nodes,
                  rates[c].back() / 1000, processors[c].back(), label(c).c_str());
      std::fflush(stdout);
    }
    for (std::size_t c = 0; yardstick && c < counts.size(); ++c) {
      Measure total;
      for (const BenchPosition& position : kPositions) {
        const Measure one = yardstick->Search(position.fen, counts[c], yardstick_ms);
        total.seconds += one.seconds;
        total.nodes += one.nodes;
      }
      yardstick_rates[c].push_back(total.seconds > 0 ? double(total.nodes) / total.seconds : 0);
      std::printf("run %d  threads %2d  %7.2f s  %12" PRIu64 " nodes  %6.0fK nps  (%s)\n", run,
                  counts[c], total.seconds, total.nodes, yardstick_rates[c].back() / 1000,
                  yardstick_program);
      std::fflush(stdout);
    }
  }

  std::printf("\nmedians of %d runs, the bench positions at depth offset %d\n", runs, offset);
  std::printf(
      "The processors column is the processor time that our threads got, spinning and\n"
      "yielding included, over the time taken: below the thread count, the machine did\n"
      "not give them all a processor.\n");
  std::printf("threads   nodes/s   time to depth   node rate x   time to depth x   processors%s\n",
              yardstick ? "   yardstick nodes/s   node rate x" : "");
  const double rate_1 = Median(rates[0]), time_1 = Median(times[0]);
  const double yardstick_1 = yardstick ? Median(yardstick_rates[0]) : 0;
  for (std::size_t c = 0; c < rows; ++c) {
    const double rate = Median(rates[c]), time = Median(times[c]);
    std::printf("%7d  %7.0fK  %12.2f s  %12.2f  %16.2f  %11.2f", configurations[c].threads,
                rate / 1000, time, rate / rate_1, time_1 / time, Median(processors[c]));
    const std::size_t count = std::ranges::find(counts, configurations[c].threads) - counts.begin();
    if (yardstick) {
      const double other = Median(yardstick_rates[count]);
      std::printf("  %17.0fK  %12.2f", other / 1000, yardstick_1 > 0 ? other / yardstick_1 : 0);
    }
    std::printf("%s\n", label(c).c_str());
  }
  StopHelperThreads();
  return 0;
}
