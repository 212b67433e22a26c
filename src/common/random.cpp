#include "common/random.h"

#include "common/shared.h"
#include "common/types.h"

namespace {

// An additive lagged-Fibonacci generator: x(n) = x(n - 55) + x(n - 24).
constexpr int kLongLag = 55;
constexpr int kShortLag = 24;

constexpr auto SeedTable() {
  auto seeds = Tabulate<kLongLag>([](int index) { return MixedBits(index) >> 32; });
  seeds[0] = 0x5414d5f4;
  seeds[1] = 0xb3935330;
  seeds[2] = 0xd0773e27;
  seeds[3] = 0xac62a182;
  seeds[53] = 0x16eca191;
  seeds[54] = 0x8eaf6d15;
  return seeds;
}

// One generator for the process: every draw, by whichever thread, takes the next number of the one
// sequence from the fixed seed, and the lock keeps it whole.
constinit struct {
  std::array<std::uint64_t, kLongLag> words = SeedTable();
  int oldest = kLongLag - 1;
  SpinLock lock;
} random_state;

}  // namespace

std::uint64_t DrawRandom32() {
  auto& [words, oldest, lock] = random_state;
  const std::lock_guard guard(lock);
  const std::uint64_t value = words[oldest] += words[(oldest + kShortLag) % kLongLag];
  oldest = (oldest + kLongLag - 1) % kLongLag;
  return value;
}
