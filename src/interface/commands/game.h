// The game itself: who moves and whether the engine thinks, taking moves back, setting up and
// mirroring positions, new games, draws, resignations and results, and the way out.
#pragma once

#include <cstdint>

#include "common/block.h"
#include "common/command.h"

CommandResult WhiteCommand(SmpBlock& block);       // "white"
CommandResult BlackCommand(SmpBlock& block);       // "black"
CommandResult GoCommand(SmpBlock& block);          // "go", "move"
CommandResult ForceCommand(SmpBlock& block);       // "force"
CommandResult PlayOtherCommand(SmpBlock& block);   // "playother"
CommandResult NewCommand(SmpBlock& block);         // "new"
CommandResult EditCommand(SmpBlock& block);        // "edit"
CommandResult SetBoardCommand(SmpBlock& block);    // "setboard"
CommandResult FenLineCommand(SmpBlock& block);     // a line that is a FEN position
CommandResult WildCommand(SmpBlock& block);        // "wild"
CommandResult FlipCommand(SmpBlock& block);        // "flip"
CommandResult FlopCommand(SmpBlock& block);        // "flop"
CommandResult UndoCommand(SmpBlock& block);        // "undo"
CommandResult RemoveCommand(SmpBlock& block);      // "remove"
CommandResult ResetCommand(SmpBlock& block);       // "reset"
CommandResult MoveNumberCommand(SmpBlock& block);  // "mn"
CommandResult SearchMoveCommand(SmpBlock& block);  // "search"
CommandResult PonderCommand(SmpBlock& block);      // "ponder"
CommandResult HardCommand(SmpBlock& block);        // "hard"
CommandResult EasyCommand(SmpBlock& block);        // "easy"
CommandResult DrawCommand(SmpBlock& block);        // "draw"
CommandResult ResignCommand(SmpBlock& block);      // "resign"
CommandResult ResultCommand(SmpBlock& block);      // "result"
CommandResult VariantCommand(SmpBlock& block);     // "variant"
CommandResult EndCommand(SmpBlock& block);         // "end", "quit"
CommandResult MoveNowCommand(SmpBlock& block);     // "?"
CommandResult AnalyzeCommand(SmpBlock& block);     // "analyze"

// What "reset <move number>" does: the game is taken back, or replayed, to that move with the same
// side to move. Nothing happens without a game file to replay it from.
CommandResult ResetGameTo(std::int64_t move_number);

// What "flip" and "flop" do: the board mirrored top to bottom with the colours changed, or left to
// right. Either begins a game of its own.
void FlipBoard();
void FlopBoard();

// What "end" and "quit" do: the program ends, at once or when the running search has returned.
CommandResult EndProgram();

// The engine is to play `side` from now on. In xboard mode the clocks that the interface reported
// are the engine's and the opponent's, and go to the colours now.
void EngineTakesSide(Side side);

// The largest move number that a command accepts: the game-history file has room for any game.
constexpr int kMaxMoveNumber = 10'000;
