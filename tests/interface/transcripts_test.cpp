// Scripted runs of the real program, each compared line for line with the transcript recorded
// for it, so that a change meant to leave the behaviour alone shows whatever it changes.
// The searches go to fixed depths on one thread and count the same nodes on every run; what the
// clock decides (times, node rates, today's date, the scratch folder's name) is masked before the
// comparison, and nothing else.
//
// A script is tests/transcripts/<name>.script. Its lines go to the program as they stand, except
//   # ...        a note, not sent;
//   @wait TEXT   wait until the program has written TEXT ("\n" and "\t" stand for themselves),
//                so that what follows cannot arrive while it is still thinking;
//   @idle        in xboard mode, wait until the engine has stopped pondering or analysing: the
//                status request "." answers "stat01: 0 0 0 0 0" only then, and the answers to it
//                are left out of the transcript;
//   @hint        send the move that the engine last said it expected ("Hint: ").
// Each runs in a folder of its own that holds the files of tests/transcripts/files and, under
// tables/, the endgame tables of tests/data/tables/plain. Its transcript, <name>.transcript, is all
// that the program wrote, then each file that the table below names as written by the script,
// then the program's exit status.
//
// To record them again, when the behaviour is meant to change, and to review what changed:
//   VESKAR_RECORD_TRANSCRIPTS=1 ctest -R Transcript && git diff tests/transcripts
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "support/program.h"

namespace {

struct Script {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> written;  // files it leaves in its folder, compared too
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

const Script kScripts[] = {
    {"console", {}, {"game.001", "saved.pgn", "saved.fen"}},
    {"information", {}, {}},
    {"xboard", {"xboard"}, {"game.001", "game.002", "game.003"}},
    {"ponder", {"xboard"}, {"game.001"}},
    {"analysis", {}, {}},
    {"book", {}, {}},
    {"annotation", {}, {"games.pgn.vrd", "short.pgn.html", "short.pgn.tex"}},
    {"epd", {}, {"normal.epd", "analysed.epd", "counted.epd", "epd.pgn"}},
    {"tables", {}, {}},
    {"suites", {}, {}},
};

std::string TranscriptPath(const Script& script, const char* kind) {
  return SourcePath("tests/transcripts/") + script.name + kind;
}

// The date as the program writes it in the tags of a game that it records.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", &local);
  return text;
}

std::string Unescape(std::string text) {
  for (const auto& [escaped, plain] : {std::pair{"\\n", "\n"}, std::pair{"\\t", "\t"}}) {
    for (std::size_t at; (at = text.find(escaped)) != std::string::npos;) {
      text.replace(at, 2, plain);
    }
  }
  return text;
}

// Asks for the status until the engine is idle. Returns what it wrote meanwhile, without the
// answers.
std::string AwaitIdle(Program& program) {
  constexpr std::string_view kStatus = "stat01: ";
  constexpr int kMostRequests = 2400;  // two minutes' worth, as the program is given to answer
  std::string output;
  for (int request = 0; request < kMostRequests; ++request) {
    program.Send(".");
    const std::string before = program.WaitFor(std::string(kStatus));
    output += before.substr(0, before.size() - kStatus.size());
    if (program.WaitFor("\n") == "0 0 0 0 0\n") return output;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("the engine never became idle; it wrote:\n" + output);
}

std::string RunScript(const Script& script, const TempDir& folder) {
  namespace fs = std::filesystem;
  fs::copy(SourcePath("tests/transcripts/files"), folder.Path());
  fs::copy(DataPath("tables/plain"), folder.Path("tables"));

  Program program(folder, {.arguments = script.arguments});
  std::string output, unsent;
  const auto send = [&] {
    program.SendRaw(unsent);
    unsent.clear();
  };
  std::istringstream lines(ReadFile(TranscriptPath(script, ".script")));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with('#')) continue;
    if (line.starts_with("@wait ")) {
      send();
      output += program.WaitFor(Unescape(line.substr(6)));
    } else if (line == "@idle") {
      send();
      output += AwaitIdle(program);
    } else if (line == "@hint") {
      const std::size_t hint = output.rfind("Hint: ");
      if (hint == std::string::npos) throw std::runtime_error("no hint in:\n" + output);
      unsent += output.substr(hint + 6, output.find('\n', hint) - hint - 6) + "\n";
    } else {
      unsent += line + "\n";
    }
  }
  send();
  output += program.Finish();
  for (const std::string& name : script.written) {
    output +=
        "=== " + name + (folder.Has(name) ? " ===\n" + folder.Read(name) : " (missing) ===\n");
  }
  return output + "=== exit status " + std::to_string(program.ExitStatus()) + " ===\n";
}

// What differs from run to run, whatever the program does: the clock's readings and what follows
// from them, the days on which the script ran, and where.
std::string Normalise(std::string text, const TempDir& folder,
                      const std::vector<std::string>& days) {
  const auto replace = [&](const std::string& part, const std::string& mask) {
    for (std::size_t at; (at = text.find(part)) != std::string::npos;) {
      text.replace(at, part.size(), mask);
    }
  };
  replace(folder.Path(), "<folder>");
  for (const std::string& day : days) replace("[Date \"" + day + "\"]", "[Date \"<today>\"]");
  const std::string time = R"([0-9]+(?:\.[0-9]{2}|:[0-9]{2}))";  // as the program writes times
  const std::pair<std::regex, std::string> kMasks[] = {
      // the console's search report: the clocks, the time column of the lines, the statistics;
      // a time takes its padding with it, as it is wider or narrower
      {std::regex("time used: +" + time), "time used: <t>"},
      {std::regex("time surplus +" + time), "time surplus <t>"},
      {std::regex("time limit " + time + R"( \(\+)" + time + R"(\) \()" + time + R"(\))"),
       "time limit <t> (+<t>) (<t>)"},
      {std::regex("(\n {15}[ 0-9][0-9](?:->|  )) +" + time), "$1 <t>"},
      {std::regex("time=" + time), "time=<t>"},
      {std::regex("nps=[0-9]+(?:\\.[0-9]M|K)?"), "nps=<r>"},
      {std::regex("elap=" + time), "elap=<t>"},
      // an interface's thinking lines: depth, score, centiseconds, nodes, line
      {std::regex("(\n\t[ 0-9][0-9]  +-?[0-9]+) +[0-9]+ "), "$1 <t> "},
      // a test suite's totals
      {std::regex(R"((nodes per second\.+) *[0-9]+)"), "$1 <r>"},
      {std::regex(R"((total time\.+) *)" + time), "$1 <t>"},
      // the seconds an EPD record was analysed, and what is reckoned from them
      {std::regex(R"(\bacs [0-9]+;)"), "acs <s>;"},
      {std::regex(R"(acs: [0-9]+   mean (\w+) acs: [0-9.]+)"), "acs: <s>   mean $1 acs: <s>"},
      {std::regex(R"(mean node frequency: [0-9.]+ Hz)"), "mean node frequency: <r> Hz"},
  };
  for (const auto& [mask, replacement] : kMasks) text = std::regex_replace(text, mask, replacement);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class Transcript : public testing::TestWithParam<Script> {};

TEST_P(Transcript, MatchesTheRecording) {
  const Script& script = GetParam();
  const TempDir folder;
  const std::string first_day = Today();
  const std::string output = RunScript(script, folder);
  const std::string transcript = Normalise(output, folder, {first_day, Today()});
  const std::string path = TranscriptPath(script, ".transcript");
  const char* record = std::getenv("VESKAR_RECORD_TRANSCRIPTS");
  if (record && *record && std::string(record) != "0") {
    std::ofstream(path, std::ios::binary) << transcript;
    return;
  }
  const std::string recorded = std::filesystem::exists(path) ? ReadFile(path) : "";
  if (transcript == recorded) return;
  ADD_FAILURE() << path << " differs from this run (-recorded +now):\n"
                << testing::internal::edit_distance::CreateUnifiedDiff(Lines(recorded),
                                                                       Lines(transcript), 3)
                << "If the change is meant, record it with VESKAR_RECORD_TRANSCRIPTS=1.";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Transcript, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<Script>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
