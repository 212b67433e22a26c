// The two files of a game: the log, and the game-history file with one fixed record for every ply
// from the start position on. Records beyond the present ply are left-overs and mean nothing.
#pragma once

#include <string>
#include <string_view>

#include "common/file.h"

inline File game_stream;
inline std::string log_file_name;
inline std::string game_file_name;
inline int log_counter = 0;  // the number of the next pair of files; 0 until one has been chosen

// The record of a side that gave up its move.
constexpr std::string_view kPassRecord = "pass";

// The first time, the first number that has no log, or the last one if that log is of a run that
// played nothing. After that, one more each time.
int NextLogNumber();

// Replaces log_stream and game_stream by a new, empty pair. A file that cannot be created leaves
// its stream null.
void OpenGameFiles();

// The move number of the game's start position. The records are counted from it, so that
// renumbering the moves ("mn") leaves every record where it was.
inline int first_move_number = 1;

// The record of the move about to be made, which is also the number of records in the game.
int HistoryIndex();

// Without a game-history file nothing is written, and every record reads as empty.
void WriteHistoryRecord(int index, std::string_view text);
std::string ReadHistoryRecord(int index);
