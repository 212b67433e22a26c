/*
 * Turns scores, times, counts, sizes and boards into text, and typed words back into numbers. The
 * printing half builds its strings with Format and leaves the output to the caller. The reading
 * half is layered: IsIntegerText and SplitDecimal decide what is a number, and ReadInteger,
 * ReadDecimal and ReadHundredths convert it silently. NumberArgument, DecimalArgument and the
 * range checks built on them also report a bad word through EmitMessage, so a caller that gets an
 * empty optional from these need not print anything.
 */
#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>

#include "common/output.h"
#include "common/score.h"

namespace {

// The scores that are no number of pawns. The padded forms keep a column of scores in line
// however far away the mate is.
std::optional<std::string> MateText(int score, Side side, bool padded) {
  if (std::abs(score) < kMateBand) return std::nullopt;
  const bool white_wins = Sign(side) * score > 0;
  // Larger than any mate, as kNoBound is: the edge of an open window, with no distance to count.
  if (std::abs(score) > kMate) {
    if (padded) return white_wins ? " +infnty" : " -infnty";
    return white_wins ? "+infnty" : "-infnty";
  }
  // Taken before the count of moves, which would give 1 for the first and 0 for the second. Other
  // mates carry their distance: 32762 is 6 short of kMate, so it prints Mat03.
  if (score == kMatesAtOnce || score == kMatedAtRoot) {
    if (padded) return white_wins ? "   Mate" : "  -Mate";
    return white_wins ? "Mate" : "-Mate";
  }
  const int moves = MovesToMate(score);
  if (padded) return Format(white_wins ? "  Mat%.2d" : " -Mat%.2d", moves);
  return Format(white_wins ? "Mat%.2d" : "-Mat%.2d", moves);
}

// Scores come in for the side to move but are shown from White's point of view: 50 with Black to
// move is -0.50.
double PawnsForWhite(int score, Side side) { return Sign(side) * score / 100.0; }

std::string CellText(const Position& position, Square square) {
  const PieceCode code = position.board[square];
  if (!code) return IsDark(square) ? " . " : "   ";
  return Format(SideOf(code) == kWhite ? "-%c-" : "<%c>", PieceLetter(PieceOf(code)));
}

}  // namespace

std::string ScoreText(int score, Side side) {
  return MateText(score, side, true).value_or(Format("%7.2f", PawnsForWhite(score, side)));
}

std::string ScoreTextShort(int score, Side side) {
  return MateText(score, side, false).value_or(Format("%+.2f", PawnsForWhite(score, side)));
}

std::string FormatElapsed(Centiseconds time) {
  return Format("%6s", FormatElapsedShort(time).c_str());
}

// Minutes are not folded into hours: 65 seconds gives 1:05 and 75 minutes gives 75:00. ClockText
// is the form with hours.
std::string FormatElapsedShort(Centiseconds time) {
  if (time < kMinute) return Format("%.2f", double(time) / kSecond);
  return Format("%u:%02u", unsigned(time / kMinute), unsigned(time / kSecond % 60));
}

std::string ClockText(Centiseconds time) {
  // An overrun clock shows as zero; cast to unsigned, a negative time would print as a huge
  // number.
  time = std::max<Centiseconds>(time, 0);
  return Format("%3u:%02u:%02u", unsigned(time / kHour), unsigned(time / kMinute % 60),
                unsigned(time / kSecond % 60));
}

// Thousands are cut off and millions rounded to a tenth: 1999 gives 1K, 1960000 gives 2.0M.
std::string FormatNodeCount(std::uint64_t count) {
  if (count < 1000) return Format("%d", int(count));
  if (count < 1'000'000) return Format("%dK", int(count / 1000));
  return Format("%.1fM", double(float(count) * 0.000001f));
}

std::string SizeText(std::int64_t bytes) {
  constexpr std::int64_t kKilo = 1024, kMega = kKilo * kKilo;
  if (bytes < kKilo) return Format("%" PRId64, bytes);
  // Megabytes are used only when they are exact, so 1.5 MiB prints as 1536K. Kilobytes are cut
  // off: 1500 bytes print as 1K.
  if (bytes % kMega == 0) return Format("%" PRId64 "M", bytes / kMega);
  return Format("%" PRId64 "K", bytes / kKilo);
}

Piece PieceFromLetter(char letter) {
  for (const Piece piece : {kPawn, kKnight, kBishop, kRook, kQueen, kKing}) {
    // The cast matters where char is signed: toupper is undefined for negative values other than
    // EOF.
    if (PieceLetter(piece) == std::toupper(static_cast<unsigned char>(letter))) return piece;
  }
  return kNoPiece;
}

std::string SquareText(Square square) { return {FileLetter(square), RankDigit(square)}; }

// Looks at the first two characters only and accepts whatever follows them; a caller that wants
// nothing more must check the length.
std::optional<Square> ParseSquare(std::string_view text) {
  if (text.size() < 2 || !IsFileLetter(text[0]) || !IsRankDigit(text[1])) return std::nullopt;
  return SquareAt(text[0] - 'a', text[1] - '1');
}

std::string DrawBoard(const Position& position) {
  const std::string rule = "       +---+---+---+---+---+---+---+---+\n";
  std::string diagram = "\n" + rule;
  for (int rank = kRank8; rank >= kRank1; --rank) {
    diagram += Format("   %2d  ", rank + 1);
    for (int file = kFileA; file <= kFileH; ++file) {
      diagram += "|" + CellText(position, SquareAt(file, rank));
    }
    diagram += "|\n" + rule;
  }
  return diagram + "         a   b   c   d   e   f   g   h\n\n";
}

std::string TagLine(std::string_view name, std::string_view value) {
  std::string line = "[" + std::string(name) + " \"";
  for (const char character : value) {
    // A quote or backslash inside the value gets a backslash before it, so that it cannot end the
    // quoted string early.
    if (character == '"' || character == '\\') line += '\\';
    line += character;
  }
  return line + "\"]\n";
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Format("%4d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes off one sign at most, so the digit checks of the callers still refuse "--5".
std::string_view WithoutSign(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return text;
}

// A decimal number as written: its sign, and the digits before and after its point.
struct DecimalText {
  bool negative;
  std::string_view whole, fraction;
};

// Accepts "5." and ".5" but not a lone point or sign. A second point stays in the fraction and
// fails the digit check, as do exponents. The parts are views into the caller's text and must not
// outlive it.
std::optional<DecimalText> SplitDecimal(std::string_view text) {
  const std::string_view number = WithoutSign(text);
  const std::size_t point = number.find('.');
  const DecimalText parts{
      .negative = text.starts_with('-'),
      .whole = number.substr(0, point),
      .fraction = point == std::string_view::npos ? std::string_view{} : number.substr(point + 1)};
  if (parts.whole.empty() && parts.fraction.empty()) return std::nullopt;
  if (!std::all_of(parts.whole.begin(), parts.whole.end(), IsDigit) ||
      !std::all_of(parts.fraction.begin(), parts.fraction.end(), IsDigit)) {
    return std::nullopt;
  }
  return parts;
}

}  // namespace

bool IsIntegerText(std::string_view text) {
  const std::string_view digits = WithoutSign(text);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit);
}

std::optional<std::int64_t> ReadInteger(std::string_view text) {
  if (!IsIntegerText(text)) return std::nullopt;
  // from_chars takes a minus but no plus.
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits gives nothing here; NumberArgument turns that case into the
  // nearest limit.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ReadDecimal(std::string_view text) {
  if (!SplitDecimal(text)) return std::nullopt;
  // strtod needs a terminating zero, which a view does not promise. SplitDecimal has already
  // refused the other forms strtod would take, such as "inf", "nan" and hexadecimal.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  // Several hundred digits overflow to infinity.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Digits past the second are dropped, not rounded: 1.159 gives 100 + 10 + 5 = 115. The sign is
// applied last, because the whole part of "-0.5" is a plain 0 and could not carry it.
std::optional<std::int64_t> ReadHundredths(std::string_view text) {
  if (!ReadDecimal(text)) return std::nullopt;
  const DecimalText parts = *SplitDecimal(text);
  // Read from the digits themselves: the nearest double to 1.15 is a little below it.
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  const std::optional<std::int64_t> units = parts.whole.empty() ? 0 : ReadInteger(parts.whole);
  // Too large a number becomes the nearest limit. Stopping one unit short of kLargest / 100 leaves
  // room to add up to 99 hundredths without overflow.
  if (!units || *units > kLargest / 100 - 1) {
    return parts.negative ? std::numeric_limits<std::int64_t>::min() : kLargest;
  }
  std::int64_t hundredths = *units * 100;
  if (parts.fraction.size() > 0) hundredths += 10 * (parts.fraction[0] - '0');
  if (parts.fraction.size() > 1) hundredths += parts.fraction[1] - '0';
  return parts.negative ? -hundredths : hundredths;
}

std::optional<int> ParseClockText(std::string_view text) {
  if (text.find_first_not_of("0123456789:") != std::string_view::npos ||
      text.find_first_of("0123456789") == std::string_view::npos) {
    EmitMessage(kShowAlways, "illegal character in time, please re-enter\n");
    return std::nullopt;
  }
  std::int64_t minutes = 0, value = 0;
  for (const char character : text) {
    if (character == ':') {
      // Each colon moves what was read so far into the minutes: "1:30:15" makes 1, then 1 * 60 +
      // 30 = 90, and returns 90 * 60 + 15 = 5415 seconds. Without a colon the number is seconds.
      minutes = minutes * 60 + std::exchange(value, 0);
    } else {
      value = value * 10 + (character - '0');
    }
    // Checked after every character, so the total before each step fits an int and the next
    // multiplication cannot overflow 64 bits.
    if (minutes * 60 + value > std::numeric_limits<int>::max()) {
      EmitMessage(kShowAlways, "ERROR.  %.*s is too long a time.\n", int(text.size()), text.data());
      return std::nullopt;
    }
  }
  return int(minutes * 60 + value);
}

std::optional<std::int64_t> NumberArgument(const std::string& word) {
  if (!IsIntegerText(word)) {
    EmitMessage(kShowAlways, "ERROR.  \"%s\" is not a number.\n", word.c_str());
    return std::nullopt;
  }
  if (const std::optional<std::int64_t> number = ReadInteger(word)) return number;
  // The word is an integer but does not fit. Giving the limit on its side lets NumberInRange
  // answer with the permitted range instead of calling it no number.
  return word.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
}

std::optional<double> DecimalArgument(const std::string& word) {
  const std::optional<double> number = ReadDecimal(word);
  if (!number) EmitMessage(kShowAlways, "ERROR.  \"%s\" is not a number.\n", word.c_str());
  return number;
}

std::optional<std::int64_t> NumberInRange(const std::string& word, std::int64_t least,
                                          std::int64_t most, std::string_view what) {
  const std::optional<std::int64_t> number = NumberArgument(word);
  // NumberArgument has already printed its message, so each bad word is reported once.
  if (!number) return std::nullopt;
  if (*number >= least && *number <= most) return number;
  EmitMessage(kShowAlways, "ERROR.  %.*s must be from %lld to %lld.\n", int(what.size()),
              what.data(), static_cast<long long>(least), static_cast<long long>(most));
  return std::nullopt;
}

std::optional<int> IntInRange(const std::string& word, int least, int most, std::string_view what) {
  const auto number = NumberInRange(word, least, most, what);
  // The cast loses nothing, since both bounds are ints.
  return number ? std::optional<int>(int(*number)) : std::nullopt;
}

std::optional<int> IntArgument(const std::string& word, std::string_view what) {
  return IntInRange(word, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), what);
}

// Never fails: text that does not start with a number gives 0, anything after the digits is
// ignored, and a value out of range becomes the nearest limit.
std::int64_t ParseInteger(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// Refuses silently, so the message is left to the caller. "64MB" splits into 64 and "MB", and
// gives 64 * 1048576 = 67108864; the B changes nothing.
std::optional<std::int64_t> ParseSizeArgument(const std::string& text) {
  constexpr std::int64_t kKilo = 1024, kMega = kKilo * kKilo;
  // Far beyond any machine's memory, so that whether a size can be had is the allocator's to say,
  // and far enough from an overflow for the arithmetic of the tables.
  constexpr std::int64_t kLargest = std::int64_t{1} << 62;
  if (text.empty()) return 0;  // a size left out
  const std::size_t units = text.find_first_not_of("+-0123456789");
  const std::optional<std::int64_t> size = ReadInteger(std::string_view(text).substr(0, units));
  if (!size || *size < 0) return std::nullopt;
  // With no suffix, units is npos, and substr throws for a start beyond the end; the minimum makes
  // it an empty suffix instead.
  const std::string_view suffix = std::string_view(text).substr(std::min(units, text.size()));
  if (suffix.find_first_not_of("KkMmBb") != std::string_view::npos) return std::nullopt;
  std::int64_t unit = 1;
  if (suffix.find_first_of("Kk") != std::string_view::npos) unit *= kKilo;
  if (suffix.find_first_of("Mm") != std::string_view::npos) unit *= kMega;
  // Dividing the limit tests the product before it is formed, so the multiplication below cannot
  // overflow.
  if (*size > kLargest / unit) return std::nullopt;
  return *size * unit;
}
