// Lines typed at the console, one command or move a line, played through the engine's main loop
// until the input ends.
//
// Left out are the lines that hand their text to the shell, and the commands whose work has no
// bound (analysis, annotation, benchmarks, move counts, test suites, endless enumerations) or
// that lift the bound on a search (depth, nodes, time, pondering, threads, table sizes). A search
// goes to a small fixed depth, and no word may name a file outside the target's folder.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/words.h"
#include "interface/commands/table.h"
#include "interface/main_loop.h"
#include "interface/startup.h"
#include "records/epd/kit/record.h"
#include "whole_input.h"

namespace {

constexpr std::array kLeftOut = {"analyze", "annotate", "bench",    "perf",     "perft",   "test",
                                 "tt",      "epdenum",  "epdpfga",  "epdcomm",  "sd",      "depth",
                                 "sn",      "st",       "level",    "time",     "otime",   "ponder",
                                 "mt",      "smpmt",    "cores",    "smpgroup", "smproot", "smpsn",
                                 "hash",    "phash",    "hashp",    "cache",    "memory",  "input",
                                 "egtb",    "settc",    "timeleft", "adaptive"};

// The bounds that every game starts from; "new" returns to them.
constexpr std::array kBounds = {"sd 3", "ponder off", "mt 0", "log off"};

// A word that a left-out command begins with, or that begins with one, as "bench2" does.
bool NamesLeftOut(std::string_view word) {
  for (const char* command : kLeftOut) {
    if (MatchCommandWord(command, word) || word.starts_with(command)) return true;
  }
  return false;
}

bool NamesOutsideFile(std::string_view word) {
  return word.starts_with('/') || word.find("..") != std::string_view::npos;
}

// The EPD commands split their lines by rules of their own, so the line is split both ways.
bool LeftOut(const std::string& line) {
  if (line.starts_with('!')) return true;
  const std::vector<std::string> epd_words = EPDTokenizeLine(line);
  if (!epd_words.empty() && NamesLeftOut(epd_words[0])) return true;
  if (std::ranges::any_of(epd_words, NamesOutsideFile)) return true;
  const Words words = SplitArguments(line, CommandSeparators(line));
  if (words.empty()) return false;
  if (NamesLeftOut(words[0])) return true;
  for (int i = 0; i < words.size(); ++i) {
    if (NamesOutsideFile(words[i])) return true;
  }
  return false;
}

std::string KeptLines(std::string_view input) {
  std::string kept;
  for (std::size_t start = 0; start < input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    std::string line(input.substr(start, end - start));
    // As the engine reads it: the first return and every null are blanks.
    if (const std::size_t at = line.find('\r'); at != std::string::npos) line[at] = ' ';
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (!LeftOut(line)) kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string input = ReadWholeInput(argc, argv);
  setenv("VESKAR_BOOK_PATH", ScratchFolder().c_str(), 1);
  setenv("VESKAR_LOG_PATH", ScratchFolder().c_str(), 1);
  setenv("VESKAR_TB_PATH", ScratchFolder().c_str(), 1);
  if (chdir(ScratchFolder().c_str()) != 0) std::abort();
  WriteScratchFile("input", KeptLines(input));
  if (!std::freopen("input", "r", stdin)) std::abort();

  std::array<std::string, kBounds.size() + 1> words = {"commands"};
  std::copy(kBounds.begin(), kBounds.end(), words.begin() + 1);
  std::array<char*, words.size() + 1> arguments{};
  for (std::size_t i = 0; i < words.size(); ++i) arguments[i] = words[i].data();
  StartUp(int(words.size()), arguments.data());
  MainLoop();
}
