#include "common/threads.h"

#include <cstdio>
#include <cstdlib>

void StopHelperThreads(int thread_count) {
  const int first = std::max(thread_count, 1);
  for (int thread = first; thread <= helpers_alive; ++thread) ThreadSlots[thread].must_exit = true;
  for (; helpers_alive >= first; --helpers_alive) {
    pthread_join(ThreadSlots[helpers_alive].thread, nullptr);
  }
}

void StopThreadsAndExit(int status) {
  // In mid-search the helpers may be waiting for this very thread, and they still use the tables.
  if (SearchIsRunning()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  StopHelperThreads();
  std::exit(status);
}
