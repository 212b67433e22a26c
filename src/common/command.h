// What a command tells the caller to do next. Main thread only.
#pragma once

#include <string_view>

#include "common/words.h"

enum class CommandResult : int {
  kThink = -1,      // the engine is to start thinking now
  kNotCommand = 0,  // no command word: the caller may try the line as a move
  kDone = 1,        // done, ignored, refused with a message, or usage printed
  kBusy = 2,        // refused because a search is running; nothing changed
  kRestart = 3,     // done or refused; the caller leaves its loop and starts again
};
