// All times are hundredths of a second.
#pragma once

#include <chrono>
#include <cstdint>

using Centiseconds = std::int64_t;

constexpr int kSecond = 100;
constexpr int kMinute = 60 * kSecond;
constexpr int kHour = 60 * kMinute;

// Real time that never jumps, whatever is done to the calendar clock during a game.
inline Centiseconds SteadyCentiseconds() {
  using Tick = std::chrono::duration<Centiseconds, std::centi>;
  return std::chrono::floor<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clock the whole program reads. Tests put a clock of their own here.
inline Centiseconds (*ClockCentiseconds)() = SteadyCentiseconds;
