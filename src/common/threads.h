// The thread tables, and the one way out of the program.
#pragma once

#include <pthread.h>

#include <array>
#include <atomic>

#include "common/block.h"
#include "common/limits.h"
#include "common/shared.h"

// Where a thread is given work. Thread 0 is the main thread.
struct alignas(kCacheLine) ThreadSlot {
  std::atomic<SmpBlock*> work = nullptr;  // given under SplitLock, to an idle thread only
  bool idle = false;                      // under SplitLock
  SmpBlock* awaited = nullptr;            // under SplitLock: the split that the idle thread owns
  Shared<bool> must_exit;
  pthread_t thread{};
};

// One slot for each thread there can be, in the process as the threads are.
inline std::array<ThreadSlot, kMaxThreads> ThreadSlots;

// The helper threads started and not yet ended: they hold slots 1 to helpers_alive. One count for
// the one set of threads; only the main thread changes it.
inline int helpers_alive = 0;

// Searches under way: 2 while the book searches its own moves, or while pondering. Idle helpers
// watch it, so it is a word of its own on its own cache line.
alignas(kCacheLine) inline Shared<int> search_nesting = 0;

// The locks the threads contend for, each on a cache line of its own.
alignas(kCacheLine) inline SpinLock SplitLock;   // thread slots, splitting and merging
alignas(kCacheLine) inline SpinLock print_lock;  // what a search prints, and the texts it keeps

inline bool SearchIsRunning() { return search_nesting > 0; }

// Ends helper threads until `thread_count` threads are left, the main thread among them, and waits
// for them. Not while a search runs.
void StopHelperThreads(int thread_count = 1);

[[noreturn]] void StopThreadsAndExit(int status);
