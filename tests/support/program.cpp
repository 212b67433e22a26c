#include "support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int kPatienceMilliseconds = 120'000;

struct Channels {
  int our_input, our_output;  // what we write to, and what we read from
  int its_input, its_output;
};

// How long to wait for the next output when `left` is all the time there is.
int Patience(std::chrono::milliseconds left) {
  return int(std::min<std::int64_t>(kPatienceMilliseconds, left.count()));
}

Channels OpenPipes() {
  int to_program[2], from_program[2];
  if (pipe2(to_program, O_CLOEXEC) || pipe2(from_program, O_CLOEXEC)) {
    throw std::runtime_error("no pipe");
  }
  return {to_program[1], from_program[0], to_program[0], from_program[1]};
}

// Line by line as a person types, but without echo and without added carriage returns.
Channels OpenTerminal() {
  int master, slave;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr)) throw std::runtime_error("no terminal");
  termios mode;
  tcgetattr(slave, &mode);
  mode.c_lflag &= ~ECHO;
  mode.c_oflag &= ~OPOST;
  tcsetattr(slave, TCSANOW, &mode);
  const auto copy = [](int descriptor) { return fcntl(descriptor, F_DUPFD_CLOEXEC, 0); };
  const Channels channels = {copy(master), copy(master), copy(slave), copy(slave)};
  close(master);
  close(slave);
  return channels;
}

[[noreturn]] void Become(const TempDir& folder, Launch launch, const Channels& channels) {
  dup2(channels.its_input, STDIN_FILENO);
  dup2(channels.its_output, STDOUT_FILENO);
  dup2(channels.its_output, STDERR_FILENO);
  std::signal(SIGPIPE, SIG_DFL);
  launch.environment.push_back(std::string("PATH=") + std::getenv("PATH") + ":/usr/games");
  for (std::string& variable : launch.environment) putenv(variable.data());
  std::vector<char*> arguments = {launch.executable.data()};
  for (std::string& argument : launch.arguments) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  if (chdir(folder.Path().c_str()) == 0) execvp(arguments[0], arguments.data());
  _exit(127);
}

}  // namespace

Program::Program(const TempDir& folder, const Launch& launch) : connection_(launch.connection) {
  // Without a start-up file here, the program would read the one in the tester's home.
  if (!folder.Has(".veskarrc")) folder.Write(".veskarrc", "");
  const Channels channels = connection_ == Connection::kPipes ? OpenPipes() : OpenTerminal();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("no process");
  if (pid_ == 0) Become(folder, launch, channels);
  close(channels.its_input);
  close(channels.its_output);
  input_ = channels.our_input;
  output_ = channels.our_output;
  fcntl(input_, F_SETFL, O_NONBLOCK);
}

Program::~Program() {
  if (exit_status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(input_);
  close(output_);
}

// Keeps reading meanwhile, or a program with much to say would never take the rest.
void Program::SendRaw(const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    pollfd ends[] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}};
    if (poll(ends, 2, kPatienceMilliseconds) == 0) {
      throw std::runtime_error("the program takes no input; it wrote:\n" + text_);
    }
    if (ends[1].revents && !ReadMore("", kPatienceMilliseconds)) return;
    const ssize_t count = write(input_, bytes.data() + sent, bytes.size() - sent);
    if (count < 0 && errno != EAGAIN) return;
    if (count > 0) sent += count;
  }
}

bool Program::ReadMore(const std::string& awaited, int patience_milliseconds) {
  pollfd end = {output_, POLLIN, 0};
  if (poll(&end, 1, patience_milliseconds) == 0) {
    throw std::runtime_error("waited in vain for " + awaited + "; the program wrote:\n" + text_);
  }
  char bytes[4096];
  const ssize_t count = read(output_, bytes, sizeof bytes);
  if (count > 0) text_.append(bytes, count);
  return count > 0 || (count < 0 && errno == EAGAIN);
}

std::string Program::WaitFor(const std::string& text) {
  return WaitFor(text, std::chrono::milliseconds::max());
}

std::string Program::WaitFor(const std::string& text, std::chrono::milliseconds within) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point began = Clock::now();
  std::size_t found;
  while ((found = text_.find(text, consumed_)) == std::string::npos) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
    if (waited >= within) {
      throw std::runtime_error("waited in vain for \"" + text + "\"; the program wrote:\n" + text_);
    }
    if (!ReadMore('"' + text + '"', Patience(within - waited))) {
      throw std::runtime_error("the program ended without \"" + text + "\"; it wrote:\n" + text_);
    }
  }
  const std::size_t start = consumed_;
  consumed_ = found + text.size();
  return text_.substr(start, consumed_ - start);
}

std::string Program::Finish(std::chrono::milliseconds within) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point began = Clock::now();
  if (connection_ == Connection::kTerminal) SendRaw("\x04");
  close(input_);
  input_ = -1;
  for (;;) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
    if (waited >= within) {
      throw std::runtime_error("the program goes on after the end of its input; it wrote:\n" +
                               text_);
    }
    if (!ReadMore("its end", Patience(within - waited))) break;
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return text_.substr(consumed_);
}

std::string RunProgram(const TempDir& folder, const std::string& input, const Launch& launch) {
  Program program(folder, launch);
  program.SendRaw(input);
  const std::string output = program.Finish();
  if (program.ExitStatus() != 0) {
    throw std::runtime_error("exit status " + std::to_string(program.ExitStatus()) + " after:\n" +
                             output);
  }
  return output;
}

std::string RunProgram(const std::string& input, const Launch& launch) {
  return RunProgram(TempDir(), input, launch);
}
