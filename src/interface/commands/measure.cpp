/*
 * Times move generation and leaf counting on the current game position, and starts the benchmark
 * and the test suites. The timed commands take their start from a fresh clock tick and print
 * processor time, not wall time. The suite commands drop the remembered search once their run is
 * over.
 */
#include "interface/commands/measure.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "board/game.h"
#include "board/generate.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "common/output.h"
#include "common/text.h"
#include "interface/commands/arguments.h"
#include "interface/suites.h"
#include "search/settings.h"

namespace {

// Processor time, from the tick on which it is first seen to change.
std::clock_t FirstTick() {
  // Spins until the clock moves, so that a measurement starts at the edge of a tick and not
  // somewhere inside one.
  const std::clock_t start = std::clock();
  std::clock_t now;
  while ((now = std::clock()) == start) {
  }
  return now;
}

double SecondsSince(std::clock_t start) {
  // The floor of one microsecond keeps the rates in PerfCommand from dividing by zero when no tick
  // has passed.
  return std::max(double(std::clock() - start) / CLOCKS_PER_SEC, 1e-6);
}

}  // namespace

CommandResult PerfCommand(SmpBlock& block) {
  constexpr int kRounds = 4'000'000;
  const Board board = GameBoard();
  std::clock_t start = FirstTick();
  int generated = 0;
  // The board does not change between rounds, so the count of the last round times kRounds is the
  // total: 20 moves would give 80,000,000.
  for (int round = 0; round < kRounds; ++round) generated = PseudoLegalMoves(board).size;
  double seconds = SecondsSince(start);
  const double total = double(generated) * kRounds;
  Print("generated %.0f moves, time=%.2f seconds\n", total, seconds);
  Print("generated %.0f moves per second\n", total / seconds);

  start = FirstTick();
  for (int round = 0; round < kRounds; ++round) {
    // The moves come from the copied board but are made at ply 0 of `block`, which must hold the
    // same position. Taking each one back at once leaves that position ready for the next. The
    // total from the first loop still applies, since board and rounds are the same.
    for (const MoveWord move : PseudoLegalMoves(board)) {
      ApplyMove(block, 0, move, board.side);
      RevertMove(block, 0);
    }
  }
  seconds = SecondsSince(start);
  Print("generated/made/unmade %.0f moves, time=%.2f seconds\n", total, seconds);
  Print("generated/made/unmade %.0f moves per second\n", total / seconds);
  return CommandResult::kDone;
}

CommandResult PerftCommand(const Words& words) {
  const std::clock_t start = FirstTick();
  if (words.size() < 2) return PrintUsage("perftest <depth>");
  const std::optional<std::int64_t> given = NumberArgument(words[1]);
  if (!given) return CommandResult::kDone;
  const std::int64_t depth = *given;
  if (depth <= 0) {
    EmitMessage(kShowGeneral, "usage:  perft <maxply>\n");
    return CommandResult::kDone;
  }
  // The bounds are tested on the 64-bit number, before it is narrowed to int for the count.
  if (depth > kMaxPly) {
    EmitMessage(kShowAlways, "ERROR.  perft can count to a depth of %d at most.\n", kMaxPly);
    return CommandResult::kDone;
  }
  const std::uint64_t leaves = CountLeafMoves(GameBoard(), int(depth));
  Print("total moves=%llu  time=%.2f\n", static_cast<unsigned long long>(leaves),
        SecondsSince(start));
  return CommandResult::kDone;
}

CommandResult BenchCommand(const Words& words) {
  const std::string& word = words[0];
  const std::size_t digit = word.find_first_of("123");
  const bool signed_form = ContainsText(word, "+") || ContainsText(word, "-");
  // "bench-" and "bench+" are leading parts of "bench-1" and "bench+1".
  const int depth = digit != std::string::npos ? word[digit] - '0' : signed_form ? 1 : 0;
  RunBenchmark(ContainsText(word, "+") ? depth : -depth);
  return CommandResult::kDone;
}

CommandResult EvaluationTestCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("evtest <filename>");
  EvalSymmetryTest(words[1]);
  ForgetPreviousSearch();
  return CommandResult::kDone;
}

CommandResult TestCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("test <filename> [exitcnt]");
  // A refused count returns before the suite is run; without a count, the one set earlier stays in
  // force.
  if (words.size() >= 3) {
    constexpr int kMostIterations = 10'000;
    const auto count = IntInRange(words[2], 1, kMostIterations, "the exit count");
    if (!count) return CommandResult::kDone;
    search_settings.test_exit_count = *count;
  }
  RunTestSuite(words[1]);
  ForgetPreviousSearch();
  return CommandResult::kDone;
}
