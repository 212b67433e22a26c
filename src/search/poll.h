// Looking up from the search, at the clock and at the input. Only the main thread does.
#pragma once

#include "common/block.h"

// Every thread counts for itself, so that no node writes to memory that threads share: one count
// for each thread, as thread-local storage is.
inline constinit thread_local int poll_countdown = 0;

// At the start of a search.
void BeginPolling();

// After an iteration: spaces the looks at the input by the node rate and the time for the move.
void PacePolling();

// May set the abort flags, and may run commands.
void Poll(int thread, int ply);

inline void PollWhenDue(int thread, int ply) {
  if (--poll_countdown <= 0) [[unlikely]] {
    Poll(thread, ply);
  }
}
