#include "tablebase/compressed/prefix_code.h"

#include <algorithm>

namespace {

using Lengths = std::span<std::uint8_t>;

constexpr std::size_t kHelperSymbols = 64;
constexpr std::size_t kMaxShortList = 2 * kHelperSymbols;

// Sets the next `count` lengths and moves on, if there are that many.
bool PutRun(Lengths& rest, std::uint32_t length, std::uint64_t count) {
  if (length > kMaxCodeLength || count > rest.size()) return false;
  std::fill_n(rest.begin(), count, length);
  rest = rest.subspan(count);
  return true;
}

// Fields of one width. A zero is followed by the number of further zeros.
bool ReadShortList(BitReader& bits, Lengths rest) {
  constexpr int kWidthBits = 5, kZeroCountBits = 4;
  const int width = int(bits.Read(kWidthBits));
  while (!rest.empty()) {
    const std::uint32_t length = bits.Read(width);
    if (!PutRun(rest, length, length ? 1 : 1 + bits.Read(kZeroCountBits))) return false;
  }
  return true;
}

// Runs of 2 to 33 have a symbol each; a higher symbol tells how many more bits follow.
std::uint64_t ReadRunSize(const PrefixCode& run_code, BitReader& bits) {
  constexpr int kShortRuns = 32, kShortestRun = 2, kLongestShortRun = 33;
  const int symbol = ReadSymbol(run_code, bits);
  if (symbol < kShortRuns) return kShortestRun + symbol;
  const int extra_bits = symbol - kShortRuns;
  return kLongestShortRun + (std::uint64_t{1} << extra_bits) + bits.Read(extra_bits);
}

// Packed with two helper codes, one for the lengths and one for the sizes of runs. The upper half
// of the first code's symbols begins a run.
bool ReadLongList(BitReader& bits, Lengths rest) {
  std::array<std::uint8_t, kMaxShortList> helpers;
  if (!HuffmanReadLengths(bits, helpers)) return false;
  const auto length_code = HuffmanTableBuild(Lengths(helpers).first(kHelperSymbols));
  const auto run_code = HuffmanTableBuild(Lengths(helpers).last(kHelperSymbols));
  if (!length_code || !run_code) return false;

  constexpr int kFirstRunSymbol = kHelperSymbols / 2;
  while (!rest.empty()) {
    const int symbol = ReadSymbol(*length_code, bits);
    const std::uint64_t count = symbol < kFirstRunSymbol ? 1 : ReadRunSize(*run_code, bits);
    if (!PutRun(rest, symbol % kFirstRunSymbol, count)) return false;
  }
  return true;
}

// Each code claims a share of all bit sequences, the whole of which is kAllSequences.
constexpr std::uint64_t kAllSequences = std::uint64_t{1} << BitReader::kMaxField;
constexpr std::uint64_t ShareOf(int length) { return kAllSequences >> length; }

// Answers the number of symbols in use.
int SortSymbols(PrefixCode& code, std::span<const std::uint8_t> lengths) {
  int used = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != length) continue;
      code.symbols_in_code_order[used++] = std::uint16_t(symbol);
      ++code.codes_of_length[length];
    }
  }
  return used;
}

bool IsComplete(const PrefixCode& code) {
  std::uint64_t claimed = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    claimed += code.codes_of_length[length] * ShareOf(length);
  }
  return claimed == kAllSequences;
}

void FillDirectEntries(PrefixCode& code) {
  auto entry = code.direct.begin();
  auto symbol = code.symbols_in_code_order.begin();
  for (std::uint8_t length = 1; length <= PrefixCode::kDirectBits; ++length) {
    for (int i = 0; i < code.codes_of_length[length]; ++i) {
      entry =
          std::fill_n(entry, code.direct.size() >> length, PrefixCode::Entry{*symbol++, length});
    }
  }
  std::fill(entry, code.direct.end(), PrefixCode::Entry{.is_long = true});
}

}  // namespace

bool HuffmanReadLengths(BitReader& bits, std::span<std::uint8_t> lengths) {
  const bool all_zero = bits.Read(1);
  if (all_zero) return PutRun(lengths, 0, lengths.size());
  return lengths.size() <= kMaxShortList ? ReadShortList(bits, lengths)
                                         : ReadLongList(bits, lengths);
}

std::optional<PrefixCode> HuffmanTableBuild(std::span<const std::uint8_t> lengths) {
  PrefixCode code;
  const int used = SortSymbols(code, lengths);
  if (used <= 1) {
    if (code.codes_of_length[1] != used) return std::nullopt;
    code.direct.fill({code.symbols_in_code_order[0]});
  } else {
    if (!IsComplete(code)) return std::nullopt;
    FillDirectEntries(code);
  }
  return code;
}

PrefixCode::Entry FindLongCode(const PrefixCode& code, std::uint32_t next_bits) {
  std::uint64_t rest = next_bits;
  int shorter_codes = 0;
  for (std::uint8_t length = 1;; ++length) {  // ends, since the code is complete
    const int count = code.codes_of_length[length];
    const std::uint64_t claimed = count * ShareOf(length);
    if (rest < claimed) {
      return {code.symbols_in_code_order[shorter_codes + rest / ShareOf(length)], length};
    }
    rest -= claimed;
    shorter_codes += count;
  }
}
