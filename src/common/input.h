// Lines of input. Every reader of standard input comes through here, so that no line typed ahead
// is lost. Command files are read before it, the one opened last first. Main thread only.
//
// A line comes without its newline, its first carriage return and any zero bytes made blanks. An
// over-long line is refused with a message and the next one is read in its place.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

constexpr std::size_t kMaxLineLength = 4095;

enum class InputResult {
  kLine,
  kNothingYet,  // only without waiting
  kEndOfFile,   // a command file has ended, and is closed
  kEndOfInput,  // standard input has ended, for good
};

// The next line of the current source. `line` is empty unless there is one.
InputResult WaitInputLine(std::string& line);

// A command file may be written ahead of time, its next line meant for when the engine has moved:
// while the engine thinks of its own move, the file's lines are held back.
enum class FileLines { kTaken, kHeldBack };

// The same for a running search: never blocks, and gives nothing that may not interrupt it.
InputResult TakeInputLine(std::string& line, FileLines file_lines);

// Whether TakeInputLine has a line, or the end of input, to give.
bool InputAvailable(FileLines file_lines);

// False for piped console input and in batch mode, where every line waits for the search to end.
bool InputCanInterrupt();

enum class OpenResult { kOpened, kUnreadable, kAlreadyOpen };

// Makes the file the current source. One that is being read already would never end: it is refused
// with a message.
OpenResult OpenCommandFile(const std::string& path);

// Closes the current command file, if there is one.
void CloseCommandFile();

// How many command files are open; 0 while standard input is the source.
int CommandFileDepth();

// Waits for a line of standard input, and takes it only if it is blank: anything else is a command
// that was typed ahead. Does not wait while a command file is being read.
void WaitForReturnKey();

// The byte-order mark that some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text without the byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

// Passes over the byte-order mark at the start of a file just opened, if it has one.
void SkipByteOrderMark(std::FILE* stream);

// The next line of any other text file. False at its end.
bool ReadLine(std::FILE* stream, std::string& line);

enum class LineRead { kLine, kTooLong, kEnd };

// The same for a reader that must not miss a line: it stops, silently, inside an over-long one.
LineRead ReadBoundedLine(std::FILE* stream, std::string& line);
