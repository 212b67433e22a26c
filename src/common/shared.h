// What threads share: single words that any of them may read, and the lock for everything else.
#pragma once

#include <immintrin.h>
#include <sched.h>

#include <atomic>
#include <cstddef>
#include <mutex>

constexpr std::size_t kCacheLine = 64;

// A word that is never torn and orders nothing else. It costs what a plain word costs.
template <typename T>
class Shared {
 public:
  constexpr Shared(T value = T{}) : word_(value) {}
  Shared(const Shared& other) : word_(other.Load()) {}

  T Load() const { return word_.load(std::memory_order_relaxed); }
  operator T() const { return Load(); }

  Shared& operator=(T value) {
    word_.store(value, std::memory_order_relaxed);
    return *this;
  }
  Shared& operator=(const Shared& other) { return *this = other.Load(); }

  // For a word with one writer at a time.
  Shared& operator+=(T amount) { return *this = T(Load() + amount); }
  Shared& operator-=(T amount) { return *this = T(Load() - amount); }
  Shared& operator++() { return *this += 1; }
  Shared& operator--() { return *this -= 1; }

  // For a word with many writers.
  void AtomicIncrement() { word_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<T> word_;
};

// One turn of a waiting loop. A long wait gives the processor away, since the thread that is
// waited for may need it.
class Backoff {
 public:
  bool IsLong() const { return turns_ >= kPatience; }

  void Wait() {
    if (IsLong()) {
      sched_yield();
    } else {
      ++turns_;
      _mm_pause();
    }
  }

 private:
  static constexpr int kPatience = 2000;
  int turns_ = 0;
};

// Held through std::lock_guard.
class SpinLock {
 public:
  void lock() {
    for (Backoff backoff; held_.exchange(true, std::memory_order_acquire);) {
      while (held_.load(std::memory_order_relaxed)) backoff.Wait();
    }
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_ = false;
};
