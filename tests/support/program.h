// The real program, or another one, driven as a user or an interface would drive it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/files.h"

enum class Connection { kPipes, kTerminal };

struct Launch {
  std::vector<std::string> arguments = {};
  std::vector<std::string> environment = {};  // NAME=value
  Connection connection = Connection::kPipes;
  std::string executable = VESKAR_PROGRAM;  // a bare name is looked for in PATH and /usr/games
};

// A running program whose standard output and error are read together. Waiting in vain throws,
// which fails the test with all the output so far. It is killed if it is still running at the end.
class Program {
 public:
  explicit Program(const TempDir& folder, const Launch& launch = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Sends the text and a newline.
  void Send(const std::string& lines) { SendRaw(lines + "\n"); }
  void SendRaw(const std::string& bytes);

  // The output from where the last wait ended, up to and including the text.
  std::string WaitFor(const std::string& text);
  // The same, but in vain once the time is up, however much else the program writes meanwhile.
  std::string WaitFor(const std::string& text, std::chrono::milliseconds within);

  // Ends the input, waits for the program to exit and returns the rest of its output. A program
  // that is still writing when the time is up fails the wait, and is killed with the object.
  std::string Finish(std::chrono::milliseconds within = std::chrono::milliseconds::max());

  int ExitStatus() const { return exit_status_; }  // 128 + n after signal n
  pid_t Pid() const { return pid_; }

 private:
  bool ReadMore(const std::string& awaited, int patience_milliseconds);

  Connection connection_;
  pid_t pid_ = 0;
  int input_ = -1;
  int output_ = -1;
  int exit_status_ = -1;
  std::string text_;
  std::size_t consumed_ = 0;
};

// All the output for this piped input. Throws unless the program exits with status 0.
std::string RunProgram(const TempDir& folder, const std::string& input, const Launch& launch = {});
std::string RunProgram(const std::string& input, const Launch& launch = {});

// The number of times the part occurs in the text.
inline int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}
