#include "common/history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/words.h"

namespace {

constexpr int kRecordSize = 10;
constexpr int kLastScannedLog = 299;
constexpr int kLastLogNumber = 999;
constexpr off_t kLongestUnusedLog = 1299;

std::string LogName(int number) {
  return Format("%s/log.%03d", file_paths.logpath.c_str(), number);
}
std::string GameName(int number) {
  return Format("%s/game.%03d", file_paths.logpath.c_str(), number);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

enum class Lock { kTaken, kHeldElsewhere, kUnavailable };

// The engine that has a log open holds this lock on it until it closes the log, so that another
// engine in the same folder never takes its number. A file system without locks has only the
// exclusive creation to go by.
Lock LockLog(int descriptor) {
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return Lock::kTaken;
  return errno == EWOULDBLOCK ? Lock::kHeldElsewhere : Lock::kUnavailable;
}

File StreamOf(int descriptor) {
  File file(fdopen(descriptor, "w"));
  if (!file) close(descriptor);
  return file;
}

// A log that a run left without playing a move: short, and beside an empty game-history file.
bool IsUnused(int descriptor, int number) {
  struct stat log, game;
  if (fstat(descriptor, &log) != 0 || !S_ISREG(log.st_mode) || log.st_size > kLongestUnusedLog) {
    return false;
  }
  return stat(GameName(number).c_str(), &game) != 0 || (S_ISREG(game.st_mode) && game.st_size == 0);
}

enum class Taken { kTaken, kInUse, kFailed };

// The log of this number, created afresh, or an unused one that no running engine holds, emptied.
std::pair<Taken, File> TakeLog(int number) {
  const std::string name = LogName(number);
  const int created = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (created >= 0) {
    // Another engine that found the file before the lock was taken has it now.
    if (LockLog(created) != Lock::kHeldElsewhere) return {Taken::kTaken, StreamOf(created)};
    close(created);
    return {Taken::kInUse, nullptr};
  }
  if (errno != EEXIST) return {Taken::kFailed, nullptr};
  const int existing = open(name.c_str(), O_WRONLY | O_CLOEXEC);
  if (existing < 0) return {Taken::kInUse, nullptr};
  if (LockLog(existing) == Lock::kTaken && IsUnused(existing, number) &&
      ftruncate(existing, 0) == 0) {
    return {Taken::kTaken, StreamOf(existing)};
  }
  close(existing);
  return {Taken::kInUse, nullptr};
}

// The first time, the first number that has no log, or the one before if its log is of a run
// that played nothing. After that, the one after the number last taken.
int FirstCandidate() {
  if (game_files.log_counter != 0) return game_files.log_counter;
  int number = 1;
  while (number <= kLastScannedLog && Exists(LogName(number))) ++number;
  return number > 1 ? number - 1 : number;
}

// The next number, and its log if this engine could take it.
std::pair<int, File> NextLog() {
  int number = FirstCandidate();
  File log;
  for (; number <= kLastLogNumber; ++number) {
    auto [taken, file] = TakeLog(number);
    if (taken == Taken::kInUse) continue;
    log = std::move(file);
    break;
  }
  game_files.log_counter = number + 1;
  return {number, std::move(log)};
}

void Install(int number, File log, File game) {
  game_files.log_file_name = LogName(number);
  game_files.game_file_name = GameName(number);
  log_stream = std::move(log);
  game_files.game_stream = std::move(game);
}

}  // namespace

void OpenGameFiles() {
  auto [number, log] = NextLog();
  Install(number, std::move(log), OpenFile(GameName(number), "w+"));
}

bool ReplaceGameFiles() {
  auto [number, log] = NextLog();
  if (!log) {
    EmitMessage(kShowAlways, "ERROR, unable to open log file %s\n", LogName(number).c_str());
    return false;
  }
  File game = OpenFile(GameName(number), "w+");
  if (!game) {
    std::remove(LogName(number).c_str());
    EmitMessage(kShowAlways, "ERROR, unable to open game history file %s\n",
                GameName(number).c_str());
    return false;
  }
  Install(number, std::move(log), std::move(game));
  return true;
}

bool HistoryIsEmpty() {
  struct stat status;
  return !game_files.game_stream || fstat(fileno(game_files.game_stream.get()), &status) != 0 ||
         status.st_size == 0;
}

bool IsGameFile(const std::string& path) {
  return (log_stream && NamesFile(path, log_stream.get())) ||
         (game_files.game_stream && NamesFile(path, game_files.game_stream.get()));
}

bool RefuseGameFile(const std::string& path) {
  if (!IsGameFile(path)) return false;
  Print("ERROR.  %s is this game's log or game history file.\n", path.c_str());
  return true;
}

int HistoryIndex() {
  return 2 * (game_state.full_move_number - game_files.first_move_number) + 1 - game_state.wtm;
}

void BeginHistory() { game_files.recorded_plies = 0; }

int RecordedPlies() { return game_files.recorded_plies; }

void WriteHistoryRecord(int index, std::string_view text) {
  if (!game_files.game_stream) return;
  const std::string record = Format("%9.9s\n", std::string(text).c_str());
  // Another move where one was taken back leaves the records after it to a line no longer played.
  if (index < game_files.recorded_plies &&
      ReadHistoryRecord(index) != SplitArguments(record, " \n")[0]) {
    game_files.recorded_plies = index;
  }
  if (pwrite(fileno(game_files.game_stream.get()), record.data(), kRecordSize,
             off_t{index} * kRecordSize) != kRecordSize) {
    EmitMessage(kShowAlways, "ERROR!  unable to write the game history file.\n");
    return;
  }
  game_files.recorded_plies = std::max(game_files.recorded_plies, index + 1);
}

std::string ReadHistoryRecord(int index) {
  char record[kRecordSize];
  if (!game_files.game_stream || pread(fileno(game_files.game_stream.get()), record, kRecordSize,
                                       off_t{index} * kRecordSize) != kRecordSize) {
    return "";
  }
  using namespace std::string_view_literals;
  return SplitArguments({record, kRecordSize}, " \n\0"sv)[0];
}
