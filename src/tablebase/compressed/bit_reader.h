// A stream of bits, the most significant of each byte first.
#pragma once

#include <cstdint>
#include <span>

// Beyond its end the stream reads as zeros, so a caller may ask once, at the end, whether it
// went too far.
class BitReader {
 public:
  static constexpr int kMaxField = 32;

  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) { Refill(); }

  // The next kMaxField bits, which stay unread.
  std::uint32_t Peek() const { return std::uint32_t(window_ >> kMaxField); }

  void Skip(int count) {
    window_ <<= count;
    held_ -= count;
    if (held_ < kMaxField) Refill();
  }

  std::uint32_t Read(int count) {
    const auto field = std::uint32_t(std::uint64_t{Peek()} >> (kMaxField - count));
    Skip(count);
    return field;
  }

  bool RanPastEnd() const { return 8 * fetched_ - held_ > 8 * bytes_.size(); }

 private:
  static constexpr int kLastByteShift = 56;

  void Refill() {
    for (; held_ <= kLastByteShift; held_ += 8, ++fetched_) {
      const std::uint64_t byte = fetched_ < bytes_.size() ? bytes_[fetched_] : 0;
      window_ |= byte << (kLastByteShift - held_);
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t fetched_ = 0;   // bytes, the zeros beyond the end among them
  std::uint64_t window_ = 0;  // the unread bits, from the top down
  int held_ = 0;
};
