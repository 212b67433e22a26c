// An interface's session with the real program in xboard mode: it waits for each answer as an
// interface would.
#pragma once

#include <string>

#include "support/program.h"

class Xboard {
 public:
  explicit Xboard(const TempDir& folder) : program_(folder) {
    program_.Send("xboard\nprotover 2");
    program_.WaitFor("feature done=1");
  }

  void Send(const std::string& lines) { program_.Send(lines); }
  std::string WaitFor(const std::string& text) { return program_.WaitFor(text); }

  // All that came up to the engine's next move, and the move.
  std::string UpToMove() {
    std::string text = program_.WaitFor("move ");
    return text + program_.WaitFor("\n");
  }

  // The engine's next move, with its newline.
  std::string Move() {
    program_.WaitFor("move ");
    return program_.WaitFor("\n");
  }

  // After the engine's move, waits until it ponders on its guess; with "post" it names the guess.
  void AwaitPondering() {
    UpToMove();
    program_.WaitFor("Hint: ");
    program_.WaitFor("\n");
  }

  // Waits until every line sent so far has been read, and returns what came before the answer.
  // Its pings are numbered from 101, apart from those that a test sends itself.
  std::string Sync() {
    const std::string number = std::to_string(++pings_);
    program_.Send("ping " + number);
    return program_.WaitFor("pong " + number + "\n");
  }

  std::string Quit() {
    program_.Send("quit");
    return program_.Finish();
  }

  Program& program() { return program_; }

 private:
  Program program_;
  int pings_ = 100;
};
