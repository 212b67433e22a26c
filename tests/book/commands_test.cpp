/*
 * Sends command text to the program through RunProgram and searches what it prints for expected
 * wording; the last test also looks at which files the run left in its folder.
 */
#include <gmock/gmock.h>

#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

TEST(BookCommands, SetTheWeightsModesAndLearning) {
  const struct {
    const char* input;
    std::vector<const char*> shown;
  } kCases[] = {
      {"bookw",
       {"frequency (freq)..............1.00", "static evaluation (eval)......0.10",
        "learning (learn)..............1.00"}},
      {"bookw freq 0.25\nbookw eval\nbookw",
       {"frequency (freq)..............0.25", "static evaluation (eval)......0.00"}},
      {"mode match\nbookw",
       {"normal mode.", "frequency (freq)..............0.20",
        "static evaluation (eval)......0.10"}},
      {"mode foo\nbookw",
       {"usage:  mode normal|tournament|match", "normal mode.",
        "static evaluation (eval)......0.50"}},
      {"mode tournament", {"tournament mode."}},
      {"learn 0\nlearn 1", {"book learning disabled", "book learning enabled"}},
      {"book random 0\nbook trigger 7", {"play best book line after search.", "at least 7 times."}},
      {"x create", {"usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]"}},
      {"book.bin create nowhere.pgn 20", {"file nowhere.pgn does not exist."}},
  };
  for (const auto& c : kCases) {
    // Some cases hold several commands parted by newlines. The newline added here ends the last of
    // them, so that quit arrives as a line of its own.
    const std::string output = RunProgram(std::string(c.input) + "\nquit\n");
    // The texts are searched for independently, so a case proves that they are present, but not
    // their order or how often they appear.
    for (const char* text : c.shown) EXPECT_THAT(output, HasSubstr(text)) << c.input;
  }
}

TEST(BookCommands, LearnClearWithoutABookChangesNothing) {
  TempDir folder;
  const std::string output = RunProgram(folder, "learn clear\nquit\n");
  EXPECT_THAT(output, Not(HasSubstr("ERROR")));
  EXPECT_FALSE(folder.Has("book.bin"));
}

}  // namespace
