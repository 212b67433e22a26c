#include "common/history.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/game_state.h"
#include "common/output.h"
#include "common/words.h"

namespace {

constexpr int kRecordSize = 10;
constexpr int kLastScannedLog = 299;
constexpr off_t kLongestUnusedLog = 1299;

std::string LogName(int number) { return Format("%s/log.%03d", logpath.c_str(), number); }

int FirstLogNumber() {
  int number = 1;
  while (number <= kLastScannedLog && OpenFile(LogName(number), "r")) ++number;
  const File last = OpenFile(LogName(number - 1), "r+");
  struct stat status;
  const bool unused =
      last && fstat(fileno(last.get()), &status) == 0 && status.st_size <= kLongestUnusedLog;
  return unused ? number - 1 : number;
}

}  // namespace

int NextLogNumber() {
  if (log_counter == 0) log_counter = FirstLogNumber();
  return log_counter++;
}

void OpenGameFiles() {
  const int number = NextLogNumber();
  log_file_name = LogName(number);
  game_file_name = Format("%s/game.%03d", logpath.c_str(), number);
  log_stream = OpenFile(log_file_name, "w");
  game_stream = OpenFile(game_file_name, "w+");
}

int HistoryIndex() { return 2 * (full_move_number - first_move_number) + 1 - wtm; }

void WriteHistoryRecord(int index, std::string_view text) {
  if (!game_stream) return;
  const std::string record = Format("%9.9s\n", std::string(text).c_str());
  if (pwrite(fileno(game_stream.get()), record.data(), kRecordSize, off_t{index} * kRecordSize) !=
      kRecordSize) {
    EmitMessage(kShowAlways, "ERROR!  unable to write the game history file.\n");
  }
}

std::string ReadHistoryRecord(int index) {
  char record[kRecordSize];
  if (!game_stream || pread(fileno(game_stream.get()), record, kRecordSize,
                            off_t{index} * kRecordSize) != kRecordSize) {
    return "";
  }
  using namespace std::string_view_literals;
  return SplitArguments({record, kRecordSize}, " \n\0"sv)[0];
}
