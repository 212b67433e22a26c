// Annotating the games of a PGN file: each chosen move is searched, and where the engine finds a
// better one by more than a margin, its lines are written beside the move played.
#pragma once

#include "common/words.h"

// The words of an annotate command line: the command word, which chooses the form (annotateh
// HTML, annotatet LaTeX, any other plain PGN), the PGN file, the side ("w", "b", "wb") or a part of
// a player's name, the move numbers ("N" or "N-M"; with a "b" each game ends at its first
// annotation, where it went wrong), the margin in pawns, the seconds per search and, if given, how
// many best moves to search (a negative number searches that many even if they are worse than the
// move played). The file is replayed on the root block, which is left with its last position.
void AnnotateGames(const Words& words);
