// The end of the program, which a command, the end of the input or a clock test's end of input
// may ask for.
#pragma once

// Gives the book what the game has taught it, as worth `value` to the engine.
void StoreLearningWith(int value);

// Stores what the game has taught the book and ends the program: at once between searches, and,
// while a search runs, once the last search has returned, in which case it returns.
void EndProgram();
