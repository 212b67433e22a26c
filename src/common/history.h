// The two files of a game: the log, and the game-history file with one fixed record for every ply
// from the start position on. Records beyond the present ply are left-overs and mean nothing.
#pragma once

#include <string>
#include <string_view>

#include "common/file.h"

struct GameFiles {
  File game_stream;
  std::string log_file_name;
  std::string game_file_name;
  int log_counter = 0;  // where the search for the next number begins; 0 until one is chosen

  // The move number of the game's start position. The records are counted from it, so that
  // renumbering the moves ("mn") leaves every record where it was.
  int first_move_number = 1;

  // The records of this game, taken-back moves still in the file included, until another move
  // takes the place of one of them.
  int recorded_plies = 0;
};
inline GameFiles game_files;

// The record of a side that gave up its move.
constexpr std::string_view kPassRecord = "pass";

// The number of a pair is taken by creating its log, or by reusing the log of a run that played
// nothing and has ended, and it is held by a lock on the open log: engines that share a folder
// never share files. The first time the search begins at the first number without a log, or at the
// one before; later at the number after the last one taken.

// Replaces log_stream and game_stream by a new, empty pair. A file that cannot be created leaves
// its stream null.
void OpenGameFiles();

// As OpenGameFiles, but only when both files can be created; otherwise it says which could not be
// and leaves the pair there is, and the game in it, as they were.
[[nodiscard]] bool ReplaceGameFiles();

// Whether the game-history file holds no record, not even one taken back.
bool HistoryIsEmpty();

// Whether the path names the open log or game-history file, under whatever name: writing a
// saved game or position there would destroy the record of this game.
bool IsGameFile(const std::string& path);

// The same, and when it does, says that it is no file to write and gives true.
bool RefuseGameFile(const std::string& path);

// The record of the move about to be made, which is also the number of records in the game.
int HistoryIndex();

// The game starts from its start position again: whatever the file holds beyond the records
// written from now on is left from an earlier game, and no take-back or replay reaches it.
void BeginHistory();

// The number of records of this game, taken-back moves that are still in the file included, as
// long as no other move has taken the place of one of them.
int RecordedPlies();

// Without a game-history file nothing is written, and every record reads as empty.
void WriteHistoryRecord(int index, std::string_view text);
std::string ReadHistoryRecord(int index);
