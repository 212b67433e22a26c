// Annotating the games of a PGN file: each chosen move is searched, and where the engine finds a
// better one by more than a margin, its lines are written beside the move played.
#pragma once

#include "common/words.h"

// The words of an annotate command line: the command word, which chooses the form (annotateh
// HTML, annotatet LaTeX, any other plain PGN), the PGN file, the colour or a player's name, the
// move numbers, the margin in pawns, the seconds per search and, if given, how many best moves
// to search. The file is replayed on the root block, which is left with its last position.
void AnnotateGames(const Words& words);
