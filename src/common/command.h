// A command line, its words, and what its command tells the caller to do next. Main thread only.
#pragma once

#include <string>

#include "common/words.h"

enum class CommandResult : int {
  kThink = -1,      // the engine is to start thinking now
  kNotCommand = 0,  // no command word: the caller may try the line as a move
  kDone = 1,        // done, ignored, refused with a message, or usage printed
  kBusy = 2,        // refused because a search is running; nothing changed
  kRestart = 3,     // done or refused; the caller leaves its loop and starts again
};

// The line being executed. A command that runs another line writes it here, so after a generated
// line the words below are the inner line's.
inline std::string command_line;

// The words of the last split of command_line. Handlers that need other separators split it again
// and store the result here.
inline Words arg_words;
