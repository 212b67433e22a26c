// The xboard/winboard protocol, and play on a chess server: the opponent's name and the lists of
// known players, ratings, commentary and the interface's memory limit.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult XboardCommand(SmpBlock& block);       // "xboard", "winboard"
CommandResult ProtoverCommand(SmpBlock& block);     // "protover"
CommandResult IgnoredCommand(SmpBlock& block);      // "accepted", "echo", "title", "eot"
CommandResult RejectedCommand(SmpBlock& block);     // "rejected"
CommandResult XboardNoiseCommand(SmpBlock& block);  // "beep", "bogus", "random"
CommandResult DotCommand(SmpBlock& block);          // "."
CommandResult PingCommand(SmpBlock& block);         // "ping"
CommandResult PostCommand(SmpBlock& block);         // "post"
CommandResult NoPostCommand(SmpBlock& block);       // "nopost"
CommandResult HintCommand(SmpBlock& block);         // "hint"
CommandResult BookHintCommand(SmpBlock& block);     // "bk"
CommandResult NameCommand(SmpBlock& block);         // "name"
CommandResult ListCommand(SmpBlock& block);         // "list"
CommandResult ComputerCommand(SmpBlock& block);     // "computer"
CommandResult KibitzCommand(SmpBlock& block);       // "kibitz"
CommandResult WhisperCommand(SmpBlock& block);      // "whisper"
CommandResult ChannelCommand(SmpBlock& block);      // "channel"
CommandResult RatingCommand(SmpBlock& block);       // "rating"
CommandResult MemoryCommand(SmpBlock& block);       // "memory"

// Answers the "ping"s that waited for the engine's move.
void AnswerPendingPings();
