// Book learning: what the first moves out of book say of the opening, written back into the book.
#pragma once

// Runs after each of the engine's moves, with the score and depth of its search.
void NoteEarlyScore(int score, int depth);

// Writes the game's learned value into the book, once a game.
void StoreBookLearning();
