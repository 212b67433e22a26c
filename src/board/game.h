// The game on the root block: setting it up, and playing its moves. Main thread only.
#pragma once

#include "common/move.h"
#include "common/position.h"
#include "common/words.h"

// The game's position as a running search found it. The search itself moves the root block's men.
// One, as the root block is, and set by the main loop at each turn.
inline Board shown_position;

// The game's position, also while a search runs.
Board GameBoard();

// The position that the game began from.
Board StartBoard();

// Puts the position on the root block, with no past that could repeat. The move number and the
// game's record stay as they are.
void SetGamePosition(const Board& board);

// Drops what earlier searches have left for the next one: line, mate score, killers and prediction.
void ForgetPreviousSearch();

// Takes the game back to the first move of its start position. A game that Black begins has a pass
// by White as its first record.
void ResetToStartPosition();

// Makes `board` the start position of the game, and goes there; the game's moves are numbered from
// `first_move_number`.
void StartGameFrom(const Board& board, int first_move_number = 1);

// The same from FEN fields. If they are wrong, says why and returns false; the game, its position
// and its record are then as they were, since a typing slip must not cost the game.
bool LoadPositionText(const Words& fields);

// Says that a position could not be set up, and so the game stays as it was. An interface is told
// in its protocol's form, and gets no move until it gives a position or a new game: any move would
// be one from another position than the one it holds.
void RefuseIllegalPosition();

// Makes a legal move of the game and passes the turn. PlayGameMove also records it in the
// game-history file; ReplayGameMove is for a move that is there already, or never will be.
void PlayGameMove(MoveWord move);
void ReplayGameMove(MoveWord move);

// The side to move, which must not be in check, gives up its move. RecordPassInHistory records
// that, or takes back a pass that the other side has just made.
void RecordPassInHistory();
void ReplayPass();
