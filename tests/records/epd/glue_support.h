// Running EPD words inside the test's process, and judging the PGN that they write.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/command.h"
#include "common/output.h"
#include "records/epd/glue.h"
#include "support/files.h"

// Everything written to standard output while `run` runs.
inline std::string CaptureOutput(const std::function<void()>& run) {
  std::fflush(stdout);
  char name[] = "/tmp/veskar-output-XXXXXX";
  const int file = mkstemp(name);
  const int saved = dup(STDOUT_FILENO);
  dup2(file, STDOUT_FILENO);
  run();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(file);
  std::string text = ReadFile(name);
  unlink(name);
  return text;
}

struct GlueRun {
  bool done;
  std::string output;
};

inline GlueRun RunGlue(const std::string& line) {
  bool done = false;
  const std::string output = CaptureOutput([&] { done = EGDispatch(line); });
  return {done, output};
}

inline std::string FaultLine(const std::string& word) {
  return "EG fault: a problem occurred during " + word + " processing\n";
}

// Makes the text all that standard input will ever give.
inline void FeedStandardInput(const std::string& text) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("no pipe");
  if (write(ends[1], text.data(), text.size()) != ssize_t(text.size())) {
    throw std::runtime_error("short write");
  }
  close(ends[1]);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
}

// What pgn-extract says of a PGN file, or nothing when it is not installed.
inline std::optional<std::string> PgnExtractReport(const std::string& path) {
  std::string program;
  for (const char* place : {"/usr/bin/pgn-extract", "/usr/games/pgn-extract"}) {
    if (std::filesystem::exists(place)) program = place;
  }
  if (program.empty()) return std::nullopt;
  std::FILE* pipe = popen((program + " -r '" + path + "' 2>&1").c_str(), "r");
  std::string report;
  for (int c; (c = std::fgetc(pipe)) != EOF;) report += char(c);
  pclose(pipe);
  return report;
}

// pgn-extract's verdict on a file that should hold `games` sound games.
inline std::string PgnExtractVerdict(int games) {
  return games == 1 ? "1 game matched out of 1."
                    : Format("%d games matched out of %d.", games, games);
}
