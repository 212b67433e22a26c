/*
 * Hands out input a line at a time, from the command file opened last or, when none is open, from
 * standard input. Standard input is read straight from its descriptor into unread_input, so that
 * poll and the buffer together tell whether a line is there; stdio could hold back lines that poll
 * no longer sees. WaitInputLine blocks until it has an answer, while TakeInputLine asks
 * InputAvailable first, so that a running search can look for input without stopping.
 */
#include "common/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/threads.h"

namespace {

struct InputSources {
  // A stack: the last one is being read, and those below it resume when it ends.
  std::vector<File> command_files;

  std::string unread_input;  // from standard input
  // The start of a refused line is gone already, and its rest is still to come.
  bool skipping_long_line = false;
  bool input_ended = false;
};
InputSources input_sources;

void RefuseLongLine() {
  EmitMessage(kShowAlways, "ERROR.  line longer than %zu characters ignored.\n", kMaxLineLength);
}

void TidyLine(std::string& line) {
  if (const auto at = line.find('\r'); at != std::string::npos) line[at] = ' ';
  std::replace(line.begin(), line.end(), '\0', ' ');
}

bool InputPending(int milliseconds = 0) {
  pollfd standard_input = {STDIN_FILENO, POLLIN, 0};
  return poll(&standard_input, 1, milliseconds) > 0;
}

// Keeps the first pending line within bounds, however long it is and however it arrives.
void DropLongLines() {
  for (;;) {
    const std::size_t newline = input_sources.unread_input.find('\n');
    if (!input_sources.skipping_long_line) {
      // Without a newline the whole buffer counts as the line so far, so an endless line is
      // refused before its end arrives.
      if (std::min(newline, input_sources.unread_input.size()) <= kMaxLineLength) return;
      RefuseLongLine();
    }
    input_sources.skipping_long_line = newline == std::string::npos;
    // With no newline, npos erases everything and the next read goes on skipping. Otherwise the
    // line goes with its newline, and the loop checks what follows it.
    input_sources.unread_input.erase(0, input_sources.skipping_long_line ? newline : newline + 1);
    if (input_sources.skipping_long_line) return;
  }
}

// One read of standard input. It is asked for only when no whole line is pending, and is shorter
// than the longest line, so that only the first pending line can ever be too long.
void FillInputBuffer() {
  char bytes[2048];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    input_sources.unread_input.append(bytes, count);
    DropLongLines();
  } else if (count == 0) {
    input_sources.input_ended = true;
    // Ends an unfinished last line, so that it is still delivered.
    if (!input_sources.unread_input.empty()) input_sources.unread_input += '\n';
  } else if (errno == EAGAIN) {
    // The descriptor is non-blocking and empty: sleep in poll, or the callers that loop until a
    // line comes would spin.
    InputPending(-1);
  } else if (errno != EINTR) {
    EmitMessage(kShowAlways, "ERROR!  input I/O stream is unreadable, exiting.\n");
    StopThreadsAndExit(1);
  }
}

bool StandardInputHasAnswer() {
  return input_sources.input_ended || input_sources.unread_input.find('\n') != std::string::npos;
}

InputResult WaitForStandardInput(std::string& line) {
  while (!StandardInputHasAnswer()) FillInputBuffer();
  // Lines that arrived before the end are handed out first; after them every call answers this.
  if (input_sources.unread_input.empty()) return InputResult::kEndOfInput;
  const std::size_t newline = input_sources.unread_input.find('\n');
  line = input_sources.unread_input.substr(0, newline);
  input_sources.unread_input.erase(0, newline + 1);
  TidyLine(line);
  return InputResult::kLine;
}

void CloseFinishedFiles() {
  while (!input_sources.command_files.empty()) {
    std::FILE* const stream = input_sources.command_files.back().get();
    // Looks one byte ahead and puts it back. At the end of the file ungetc is given EOF, which it
    // refuses, and the file below gets its turn.
    if (std::ungetc(std::getc(stream), stream) != EOF) return;
    CloseCommandFile();
  }
}

}  // namespace

InputResult WaitInputLine(std::string& line) {
  line.clear();
  if (input_sources.command_files.empty()) return WaitForStandardInput(line);
  if (ReadLine(input_sources.command_files.back().get(), line)) return InputResult::kLine;
  // The end of each file is reported once; the next call reads from the file below or from
  // standard input.
  CloseCommandFile();
  return InputResult::kEndOfFile;
}

InputResult TakeInputLine(std::string& line, FileLines file_lines) {
  line.clear();
  return InputAvailable(file_lines) ? WaitInputLine(line) : InputResult::kNothingYet;
}

bool InputAvailable(FileLines file_lines) {
  if (!InputCanInterrupt()) return false;
  CloseFinishedFiles();
  if (!input_sources.command_files.empty()) return file_lines == FileLines::kTaken;
  // At most one read, and only when poll promises that it won't block. Part of a line is kept but
  // does not count as available.
  if (!StandardInputHasAnswer() && InputPending()) FillInputBuffer();
  return StandardInputHasAnswer();
}

bool InputCanInterrupt() {
  static const bool at_terminal = isatty(STDIN_FILENO);
  // Analysis without a depth or node limit needs input to end it, so here even batch mode and a
  // pipe are listened to.
  const bool nothing_else_will = activity.analysis_active && !search_limits.fixed_search_depth &&
                                 !search_limits.fixed_search_nodes;
  return nothing_else_will ||
         (!display_settings.batch_mode && (display_settings.xboard_mode || at_terminal));
}

OpenResult OpenCommandFile(const std::string& path) {
  File file = OpenFile(path, "r");
  if (!file) return OpenResult::kUnreadable;
  for (const File& open_file : input_sources.command_files) {
    // A command file that opened itself, directly or through another, would otherwise nest without
    // end.
    if (IsSameFile(file.get(), open_file.get())) {
      EmitMessage(kShowAlways, "ERROR.  %s is already being read.\n", path.c_str());
      return OpenResult::kAlreadyOpen;
    }
  }
  input_sources.command_files.push_back(std::move(file));
  return OpenResult::kOpened;
}

void CloseCommandFile() {
  if (!input_sources.command_files.empty()) input_sources.command_files.pop_back();
}

int CommandFileDepth() { return int(input_sources.command_files.size()); }

void WaitForReturnKey() {
  if (!input_sources.command_files.empty()) return;
  while (!StandardInputHasAnswer()) FillInputBuffer();
  const std::size_t newline = input_sources.unread_input.find('\n');
  // Only a blank line is swallowed: in "  \n" both positions are 2. In "go\n" they are 0 and 2,
  // and the line stays as the next command. At the end of input both are npos, and npos + 1 erases
  // nothing.
  if (input_sources.unread_input.find_first_not_of(" \t\r") == newline)
    input_sources.unread_input.erase(0, newline + 1);
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

void SkipByteOrderMark(std::FILE* stream) {
  char start[3] = {};
  const std::size_t read = std::fread(start, 1, sizeof start, stream);
  // Without a mark the bytes read belong to the text, so the stream goes back to its start.
  if (std::string_view(start, read) != kByteOrderMark) std::fseek(stream, 0, SEEK_SET);
}

bool ReadLine(std::FILE* stream, std::string& line) {
  LineRead read;
  while ((read = ReadBoundedLine(stream, line)) == LineRead::kTooLong) {
    RefuseLongLine();
    // The character that broke the limit is already consumed and was no newline, so the next
    // newline is the one that ends this line.
    for (int character = 0; character != EOF && character != '\n';) character = std::getc(stream);
  }
  return read == LineRead::kLine;
}

LineRead ReadBoundedLine(std::FILE* stream, std::string& line) {
  line.clear();
  int character;
  while ((character = getc_unlocked(stream)) != EOF && character != '\n') {
    // Tested only once a further character has come, so a line of exactly kMaxLineLength passes.
    if (line.size() == kMaxLineLength) return LineRead::kTooLong;
    line += char(character);
  }
  TidyLine(line);
  // A last line without a newline still counts; only EOF with nothing before it is the end.
  return character != EOF || !line.empty() ? LineRead::kLine : LineRead::kEnd;
}
