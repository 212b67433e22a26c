// The start of a game, and the engine's own decisions to resign or to offer a draw.
#pragma once

// Stores the settings in force now as those that every new game returns to. Start-up calls it once
// it has run the command line and the start-up file.
void SaveNewGameDefaults();

// Writes the learning of the game that ends, and sets everything up for a new one from the
// standard position: board, clocks, counters, the files of the game and the settings that the
// opponent had changed.
void BeginNewGame();

// After each of the engine's searches, before its move is shown: resigns or offers a draw when the
// score, the material, the clocks and the streaks of past scores say so. `score` is the engine's.
void ConsiderConcession(int score);
