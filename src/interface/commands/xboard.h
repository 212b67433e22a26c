// The xboard/winboard protocol, and play on a chess server: the opponent's name and the lists of
// known players, ratings, commentary and the interface's memory limit.
#pragma once

#include "common/block.h"
#include "common/command.h"

CommandResult XboardCommand();                      // "xboard", "winboard"
CommandResult ProtoverCommand(const Words& words);  // "protover"
CommandResult IgnoredCommand();                     // "accepted", "echo", "title", "eot"
CommandResult RejectedCommand(const Words& words);  // "rejected"
CommandResult XboardNoiseCommand();                 // "beep", "bogus", "random"
CommandResult DotCommand();                         // "."
CommandResult PingCommand(const Words& words);      // "ping"
CommandResult PostCommand();                        // "post"
CommandResult NoPostCommand();                      // "nopost"
CommandResult HintCommand();                        // "hint"
CommandResult BookHintCommand();                    // "bk"
CommandResult NameCommand(SmpBlock& block, const Words& words);  // "name"
CommandResult ListCommand(const Words& words);                   // "list"
CommandResult ComputerCommand();                                 // "computer"
CommandResult KibitzCommand(const Words& words);                 // "kibitz"
CommandResult WhisperCommand(const Words& words);                // "whisper"
CommandResult ChannelCommand(const Words& words);                // "channel"
CommandResult RatingCommand(const Words& words);                 // "rating"
CommandResult MemoryCommand(const Words& words);                 // "memory"

// Answers the "ping"s that waited for the engine's move.
void AnswerPendingPings();
