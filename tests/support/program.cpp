#include "support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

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

// Line by line as a person types, but without echo and without added carriage returns. Both ends
// are opened closed-on-exec, or a program that another test thread starts meanwhile would keep the
// terminal open after ours has ended.
Channels OpenTerminal() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[64];
  if (master < 0 || grantpt(master) || unlockpt(master) || ptsname_r(master, name, sizeof name)) {
    throw std::runtime_error("no terminal");
  }
  const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("no terminal");
  termios mode;
  tcgetattr(slave, &mode);
  mode.c_lflag &= ~ECHO;
  mode.c_oflag &= ~OPOST;
  tcsetattr(slave, TCSANOW, &mode);
  return {master, fcntl(master, F_DUPFD_CLOEXEC, 0), slave, fcntl(slave, F_DUPFD_CLOEXEC, 0)};
}

// A bare name is looked for in these folders, as a shell would.
std::string Located(const std::string& executable, const std::string& path) {
  if (executable.find('/') != std::string::npos) return executable;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = end == start ? "." : path.substr(start, end - start);
    const std::string candidate = folder + "/" + executable;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return executable;
}

// The test's environment, with the launch's own variables in place of any of the same name.
std::vector<std::string> Environment(const Launch& launch, const std::string& path) {
  std::vector<std::string> variables = launch.environment;
  variables.push_back("PATH=" + path);
  const auto named = [&](const char* variable) {
    const std::string_view text = variable;
    return std::any_of(variables.begin(), variables.end(), [&](const std::string& own) {
      return text.substr(0, text.find('=') + 1) == own.substr(0, own.find('=') + 1);
    });
  };
  for (char** variable = environ; *variable; ++variable) {
    if (!named(*variable)) variables.emplace_back(*variable);
  }
  return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Started without a fork of this process: the tests start programs from several threads at once,
// and a forked child that allocates before it runs the program can wait for ever on a lock that
// another thread held at the fork (seen under the address sanitizer).
pid_t Start(const TempDir& folder, const Launch& launch, const Channels& channels) {
  const char* const path = std::getenv("PATH");
  const std::string search = std::string(path ? path : "/usr/bin:/bin") + ":/usr/games";
  std::vector<std::string> arguments = {Located(launch.executable, search)};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<std::string> variables = Environment(launch, search);
  std::vector<char*> argument_pointers = Pointers(arguments);
  std::vector<char*> variable_pointers = Pointers(variables);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channels.its_input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, channels.its_output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, channels.its_output, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int failure = posix_spawn(&pid, argument_pointers[0], &actions, &attributes,
                                  argument_pointers.data(), variable_pointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failure) throw std::runtime_error("cannot start " + arguments[0]);
  return pid;
}

}  // namespace

Program::Program(const TempDir& folder, const Launch& launch) : connection_(launch.connection) {
  // Without a start-up file here, the program would read the one in the tester's home.
  if (!folder.Has(".veskarrc")) folder.Write(".veskarrc", "");
  const Channels channels = connection_ == Connection::kPipes ? OpenPipes() : OpenTerminal();
  try {
    pid_ = Start(folder, launch, channels);
  } catch (...) {
    for (int end :
         {channels.our_input, channels.our_output, channels.its_input, channels.its_output}) {
      close(end);
    }
    throw;
  }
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
