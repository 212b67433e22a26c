// Book learning: what the first moves out of book say of the opening, written back into the book.
#pragma once

#include <array>
#include <cstdint>

#include "common/move.h"
#include "common/position.h"

// The engine's book moves of this game, where their records lie in the main book.
struct BookLineEntry {
  std::int64_t cluster_offset = 0;  // 0 ends the line, a negative offset is passed over
  std::uint64_t key = 0;
  int choices = 0;  // the position's book moves; with two or more it was a choice
  int ply = 0;      // the move's record in the game-history file
};

constexpr int kMaxBookLine = 63;
constexpr int kEarlyMoves = 10;

// What learning gathers during a game.
struct BookLearning {
  std::array<BookLineEntry, kMaxBookLine> book_line{};
  int book_line_length = 0;
  std::array<int, kEarlyMoves> early_scores{};
  std::array<int, kEarlyMoves> early_depths{};
};
inline BookLearning book_learning;

// Runs after each of the engine's moves, once it is on the board and moves_since_book counts it,
// with the score and depth of its search. A move from the book joins the book line.
void NoteEarlyScore(int score, int depth);

// Adds the book move played from `before` to the book line: that move, and not whatever the probe
// last looked at, is the one that learning credits.
void NoteBookMove(const Board& before, MoveWord move);

// Forgets the book line of the last game; the new-game reset calls it.
void ClearBookLine();

// Forgets the book moves from the game's half-move `ply` on: they have been taken back, and what
// the game goes on to teach is none of theirs.
void ForgetBookMovesFrom(int ply);

// The value of the game from the representative score and depth of its first moves out of book.
// `negative` chooses the factors for a score below 0.
int LearnValueFormula(int score, int depth, int rating_difference, bool negative);

// What the score of the engine's last search teaches when a game ends with it, as the new-game
// reset and quitting take it: no more than the largest score that LearnBook lets count.
int LearnValueOfScore(int score);

// Sets game_learn_value from the scores noted so far; NoteEarlyScore calls it at the eleventh move.
void LearnBook(int depth);

// Writes the game's learned value into the book, once a game.
void StoreBookLearning();

// Sets every learned value of the main book to 0. False, with a message, when that failed.
bool ClearBookLearning();
