/*
 * Runs the link as a strict exchange: one line is read, decoded and matched to a command, the
 * callback handles it, and its reply is sent before the next line is read. EPDPipeSession first
 * resets the toolkit's history and position, because the sign-on record is built from the current
 * position.
 */
#include "records/epd/kit/pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "common/file.h"
#include "common/input.h"
#include "common/output.h"
#include "records/epd/kit/current.h"

namespace {

// In the order of RefereeCommand, since the index found is cast to it.
constexpr std::array<std::string_view, 7> kCommandWords = {
    "conclude", "disconnect", "execute", "fault", "inform", "respond", "reset"};

// A referee that has gone away must end the link, not the program.
class IgnoreBrokenPipes {
 public:
  // With the signal ignored, writing to a pipe that has no reader fails as an ordinary error,
  // which Send returns.
  IgnoreBrokenPipes() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
  ~IgnoreBrokenPipes() { std::signal(SIGPIPE, previous_); }
  IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
  IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

 private:
  void (*previous_)(int);
};

// A pipe that is not there is not made: the referee makes both.
File OpenExisting(const std::string& path, int flags, const char* mode) {
  const int descriptor = open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  File file(fdopen(descriptor, mode));
  // A failed fdopen leaves the descriptor open, so it is closed by hand.
  if (!file) close(descriptor);
  return file;
}

bool Send(std::FILE* output, const EPDRecord& record) {
  // Without the flush a reply could sit in the buffer while both ends wait for each other.
  return std::fprintf(output, "%s\n", EPDEncode(record).c_str()) >= 0 && std::fflush(output) == 0;
}

}  // namespace

std::optional<RefereeCommand> EPDRefereeCommand(const EPDRecord& record) {
  const std::optional<std::string> word = EPDFirstOperand(record, "refcom");
  if (!word) return std::nullopt;
  const auto found = std::ranges::find(kCommandWords, *word);
  if (found == kCommandWords.end()) return std::nullopt;
  return RefereeCommand(found - kCommandWords.begin());
}

EPDRecord EPDRefereeRequest(std::string_view request) {
  EPDRecord record = EPDRecordFromPosition();
  EPDSetTextOperation(record, "refreq", request);
  return record;
}

bool EPDPipeSession(EPDCommCallback callback, const std::string& base_name) {
  // Declared before the files, so it is destroyed after they are closed.
  const IgnoreBrokenPipes ignore_broken_pipes;
  EPDClearHistory();
  EPDSetStartPosition();
  // Opening a named pipe waits for the other end, so the order of the two opens matters to the
  // referee as well.
  const File output = OpenExisting(base_name + ".pc0", O_WRONLY | O_APPEND, "a");
  if (!output) return false;
  const File input = OpenExisting(base_name + ".pc1", O_RDONLY, "r");
  if (!input || !Send(output.get(), EPDRefereeRequest("sign_on"))) return false;

  std::string line;
  while (ReadBoundedLine(input.get(), line) == LineRead::kLine) {
    const std::optional<EPDRecord> command = EPDDecodeText(line);
    const std::optional<RefereeCommand> word = command ? EPDRefereeCommand(*command) : std::nullopt;
    if (!word) return false;
    bool success = true;
    const std::optional<EPDRecord> reply = callback(*command, *word, success);
    // Tested before the reply, which is dropped when the callback fails.
    if (!success) return false;
    if (reply && !Send(output.get(), *reply)) return false;
    if (*word == RefereeCommand::kDisconnect) return true;
  }
  return false;
}
