// The game itself: who moves and whether the engine thinks, taking moves back, setting up and
// mirroring positions, new games, draws, resignations and results, and the way out.
#pragma once

#include <cstdint>

#include "common/block.h"
#include "common/command.h"

CommandResult WhiteCommand();                         // "white"
CommandResult BlackCommand();                         // "black"
CommandResult GoCommand();                            // "go", "move"
CommandResult ForceCommand(const Words& words);       // "force"
CommandResult PlayOtherCommand();                     // "playother"
CommandResult NewCommand();                           // "new"
CommandResult EditCommand();                          // "edit"
CommandResult SetBoardCommand(const Words& words);    // "setboard"
CommandResult FenLineCommand(const Words& words);     // a line that is a FEN position
CommandResult WildCommand(const Words& words);        // "wild"
CommandResult FlipCommand();                          // "flip"
CommandResult FlopCommand();                          // "flop"
CommandResult UndoCommand();                          // "undo"
CommandResult RemoveCommand();                        // "remove"
CommandResult ResetCommand(const Words& words);       // "reset"
CommandResult MoveNumberCommand(const Words& words);  // "mn"
CommandResult SearchMoveCommand(const Words& words);  // "search"
CommandResult PonderCommand(const Words& words);      // "ponder"
CommandResult HardCommand();                          // "hard"
CommandResult EasyCommand();                          // "easy"
CommandResult DrawCommand(const Words& words);        // "draw"
CommandResult ResignCommand(const Words& words);      // "resign"
CommandResult ResultCommand(const Words& words);      // "result"
CommandResult VariantCommand(std::string_view line);  // "variant"
// The program ends, at once or when the running search has returned.
CommandResult EndCommand();                     // "end", "quit"
CommandResult MoveNowCommand();                 // "?"
CommandResult AnalyzeCommand(SmpBlock& block);  // "analyze"

// What "reset <move number>" does: the game is taken back, or replayed, to that move with the same
// side to move. Nothing happens without a game file to replay it from.
CommandResult ResetGameTo(std::int64_t move_number);

// What "flip" and "flop" do: the board mirrored top to bottom with the colours changed, or left to
// right. Either begins a game of its own.
void FlipBoard();
void FlopBoard();

// The engine is to play `side` from now on. In xboard mode the clocks that the interface reported
// are the engine's and the opponent's, and go to the colours now.
void EngineTakesSide(Side side);

// The largest move number that a command accepts: the game-history file has room for any game.
constexpr int kMaxMoveNumber = 10'000;
