// How soon the program is ready for its first command, and how much memory it holds with its
// default tables. The program is started afresh for every run, in a scratch folder of its own, and
// the time runs from the start of the process to the first prompt. A program that only prints the
// prompt, started the same way in the same run, is the yardstick for what starting any process
// costs here. Resident memory is read at the prompt and, as the peak, after one search.
//
//   veskar_startup <program> [runs]

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPrompt = "White(1): ";

struct Child {
  pid_t pid = -1;
  int input = -1;   // its standard input
  int output = -1;  // its standard output
  std::string seen;
};

Child Start(const std::vector<std::string>& command, const std::string& folder) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    for (const int descriptor : {to_child[0], to_child[1], from_child[0], from_child[1], null}) {
      close(descriptor);
    }
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    execv(arguments[0], arguments.data());
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  child.input = to_child[1];
  child.output = from_child[0];
  return child;
}

// Reads until the text has come (its count-th time); false at the end of the output.
bool WaitFor(Child& child, const std::string& text, int count = 1) {
  auto Count = [&] {
    int found = 0;
    for (std::size_t at = child.seen.find(text); at != std::string::npos;
         at = child.seen.find(text, at + 1)) {
      ++found;
    }
    return found;
  };
  char buffer[4096];
  while (Count() < count) {
    const ssize_t got = read(child.output, buffer, sizeof buffer);
    if (got <= 0) return false;
    child.seen.append(buffer, std::size_t(got));
  }
  return true;
}

void Send(const Child& child, const std::string& text) {
  if (write(child.input, text.data(), text.size()) != ssize_t(text.size())) std::perror("write");
}

int Finish(Child& child) {
  close(child.input);
  char buffer[4096];
  while (read(child.output, buffer, sizeof buffer) > 0) {
  }
  close(child.output);
  int status = 0;
  waitpid(child.pid, &status, 0);
  return status;
}

// A field of /proc/<pid>/status in kilobytes, such as VmRSS or VmHWM.
long StatusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The time from the start of the command to its first prompt.
double TimeToPrompt(const std::vector<std::string>& command, const std::string& folder) {
  const auto start = Clock::now();
  Child child = Start(command, folder);
  if (!WaitFor(child, kPrompt)) {
    std::fprintf(stderr, "%s ended without a prompt:\n%s\n", command[0].c_str(),
                 child.seen.c_str());
    std::exit(1);
  }
  const double taken = Milliseconds(Clock::now() - start);
  Send(child, "quit\n");
  Finish(child);
  return taken;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: veskar_startup <program> [runs]\n");
    return 2;
  }
  char* found = realpath(argv[1], nullptr);
  if (!found) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string program = found;
  std::free(found);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  char folder_template[] = "/tmp/veskar_startup.XXXXXX";
  const char* folder_name = mkdtemp(folder_template);
  if (!folder_name) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = folder_name;

  // The program and the yardstick take turns, so that a slow spell of the machine falls on both.
  const std::vector<std::string> yardstick = {"/bin/sh", "-c",
                                              std::string("printf '") + kPrompt + "'; read line"};
  std::vector<double> engine_times, yardstick_times;
  for (int run = 0; run < runs; ++run) {
    engine_times.push_back(TimeToPrompt({program}, folder));
    yardstick_times.push_back(TimeToPrompt(yardstick, folder));
  }

  // Memory: at the first prompt, and the peak after one short search and the reply to it.
  Child child = Start({program}, folder);
  WaitFor(child, kPrompt);
  const long at_prompt = StatusKilobytes(child.pid, "VmRSS");
  Send(child, "st 1\ne4\n");
  WaitFor(child, "Black(1): ");
  WaitFor(child, "White(2): ");
  const long peak = StatusKilobytes(child.pid, "VmHWM");
  Send(child, "quit\n");
  Finish(child);
  std::string remove = "rm -rf '" + folder + "'";
  if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder_name);

  const double engine = Median(engine_times);
  const double baseline = Median(yardstick_times);
  std::printf(
      "start-up to the first prompt: median %.1f ms, slowest %.1f ms over %d runs "
      "(target 50 ms)\n",
      engine, *std::max_element(engine_times.begin(), engine_times.end()), runs);
  std::printf(
      "  a shell that only prints the prompt: median %.1f ms; the program takes %.1f times "
      "as long\n",
      baseline, engine / baseline);
  std::printf(
      "resident memory at the first prompt: %.1f MB; peak after a one-second search: "
      "%.1f MB (target below 40 MB)\n",
      at_prompt / 1024.0, peak / 1024.0);
  return 0;
}
