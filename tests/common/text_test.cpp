/*
 * Pins down the conversions between values and text: scores, times, counts, sizes and the board
 * diagram on the way out, words, clock texts and numbers on the way in. Functions with many edge
 * cases are run through tables. A number, size or clock text that is refused gives an empty
 * optional, which keeps a refusal apart from a real zero.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "board/fen.h"
#include "common/text.h"
#include "common/words.h"

namespace {

TEST(TextForms, ScoresFromWhitesSide) {
  // The score is for `side`, the text for White, so 25 for Black is -0.25, while 0 keeps its plus
  // sign. Near 32767 the text counts moves to mate, half the distance rounded up: 32468 is 299
  // away and gives Mat150, -32759 is 8 away and gives -Mat04. One point lower, 32467 still prints
  // in pawns.
  const struct {
    int score;
    Side side;
    const char *padded, *short_form;
  } kCases[] = {
      {25, kWhite, "   0.25", "+0.25"},       {25, kBlack, "  -0.25", "-0.25"},
      {0, kBlack, "   0.00", "+0.00"},        {150, kWhite, "   1.50", "+1.50"},
      {32467, kWhite, " 324.67", "+324.67"},  {-32759, kWhite, " -Mat04", "-Mat04"},
      {32760, kBlack, " -Mat04", "-Mat04"},   {32468, kWhite, "  Mat150", "Mat150"},
      {32766, kWhite, "   Mate", "Mate"},     {32766, kBlack, "  -Mate", "-Mate"},
      {-32767, kWhite, "  -Mate", "-Mate"},   {-32767, kBlack, "   Mate", "Mate"},
      {-32766, kWhite, " -Mat01", "-Mat01"},  {32770, kWhite, " +infnty", "+infnty"},
      {32770, kBlack, " -infnty", "-infnty"},
  };
  for (const auto& [score, side, padded, short_form] : kCases) {
    EXPECT_EQ(ScoreText(score, side), padded) << score << " " << SideName(side);
    EXPECT_EQ(ScoreTextShort(score, side), short_form) << score << " " << SideName(side);
  }
}

TEST(TextForms, TimesCountsAndSizes) {
  // Times are in hundredths of a second. An elapsed 61 minutes stays 61:05, whereas ClockText
  // splits off the hours: 372500 is 3725 seconds, or 1:02:05. Node counts are cut, not rounded, so
  // 999999 gives 999K. A size takes the larger unit only when it divides evenly: 1572864 is 1536K,
  // not 1.5M.
  const struct {
    std::string text, expected;
  } kCases[] = {
      {FormatElapsed(5999), " 59.99"},
      {FormatElapsed(6000), "  1:00"},
      {FormatElapsed(61 * kMinute + 500), " 61:05"},
      {FormatElapsedShort(5999), "59.99"},
      {FormatElapsedShort(6000), "1:00"},
      {ClockText(372'500), "  1:02:05"},
      {ClockText(59 * kMinute + 59 * kSecond), "  0:59:59"},
      {FormatNodeCount(999), "999"},
      {FormatNodeCount(1000), "1K"},
      {FormatNodeCount(999'999), "999K"},
      {FormatNodeCount(1'500'000), "1.5M"},
      {SizeText(1023), "1023"},
      {SizeText(1024), "1K"},
      {SizeText(1'048'576), "1M"},
      {SizeText(1'572'864), "1536K"},
  };
  for (const auto& [text, expected] : kCases) EXPECT_EQ(text, expected);
}

// The one reading of a size that the table and cache commands share.
TEST(TextForms, SizeArguments) {
  constexpr std::int64_t kK = 1024, kM = kK * kK;
  // Empty text is 0 bytes, not a refusal. Units multiply, so 1KM is 2^30. The largest size
  // accepted is 2^62: 4294967297MK is (2^32 + 1) * 2^30, which would fit in 64 bits but lies above
  // that bound.
  const struct {
    const char* text;
    std::optional<std::int64_t> bytes;
  } kCases[] = {
      {"", 0},
      {"65536", 65536},
      {"64K", 64 * kK},
      {"64k", 64 * kK},
      {"3M", 3 * kM},
      {"3m", 3 * kM},
      {"2MB", 2 * kM},  // the unit may stand anywhere after the number
      {"1KM", kK * kM},
      {"2147483647", 2'147'483'647},
      {"4096M", 4096 * kM},
      {"-1M", std::nullopt},
      {"2147483648", 2'147'483'648},  // an interface's memory of 2G and more
      {"8192M", 8192 * kM},
      {"4611686018427387904", std::int64_t{1} << 62},
      {"4611686018427387905", std::nullopt},
      {"4294967297MK", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"64x", std::nullopt},  // a slip is no unit
      {"64 K", std::nullopt},
      {"K", std::nullopt},
  };
  for (const auto& [text, bytes] : kCases) EXPECT_EQ(ParseSizeArgument(text), bytes) << text;
}

TEST(TextForms, BoardDiagramShowsMenAndDarkSquares) {
  const std::string diagram = DrawBoard(StandardBoard().position);
  EXPECT_THAT(diagram, testing::StartsWith("\n       +---+---+---+---+---+---+---+---+\n"
                                           "    8  |<R>|<N>|<B>|<Q>|<K>|<B>|<N>|<R>|\n"));
  // a6 is a light square and stays blank; b6 is dark and gets the dot.
  EXPECT_THAT(diagram, testing::HasSubstr("    6  |   | . |   | . |   | . |   | . |\n"));
  EXPECT_THAT(diagram, testing::HasSubstr("    1  |-R-|-N-|-B-|-Q-|-K-|-B-|-N-|-R-|\n"));
  EXPECT_THAT(diagram, testing::EndsWith("|\n       +---+---+---+---+---+---+---+---+\n"
                                         "         a   b   c   d   e   f   g   h\n\n"));
}

TEST(Words, SplitAtAnyRunOfSeparators) {
  EXPECT_THAT(SplitArguments(" setboard\t8/8 w;; - ", " \t;").list,
              testing::ElementsAre("setboard", "8/8", "w", "-"));
  // An index past the last word reads as an empty string.
  EXPECT_EQ(SplitArguments("a b", " ")[5], "");

  std::string many;
  for (int i = 0; i < 600; ++i) many += std::to_string(i) + " ";
  const Words first = SplitArguments(many, " ");
  // The list stops at 512 words; the rest are dropped and the first ones kept.
  EXPECT_EQ(first.size(), 512);
  EXPECT_EQ(first[511], "511");

  const std::string longest(kMaxWordLength, 'w');
  EXPECT_EQ(SplitArguments("name " + longest, " ")[1], longest);
  testing::internal::CaptureStdout();
  // One letter too many empties the whole list, "name" included, not just the long word.
  EXPECT_TRUE(SplitArguments("name " + longest + "w next", " ").empty());
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("word longer than"));
}

TEST(ClockTexts, AreReadInSecondsWhateverTheirFields) {
  testing::internal::CaptureStdout();
  const std::pair<const char*, std::optional<int>> kCases[] = {
      {"90", 90},
      {"1:30", 90},
      {"1:02:03", 3723},
      {"0:10", 10},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {":", std::nullopt},
      {"5x", std::nullopt},
      {"-5", std::nullopt},
      {"99999999999", std::nullopt},
      {"2147483647", 2147483647},
  };
  // Fields count in sixties: 1:02:03 is 3600 + 120 + 3. The largest int is still read, a greater
  // number is refused.
  for (const auto& [text, seconds] : kCases) EXPECT_EQ(ParseClockText(text), seconds) << text;
  testing::internal::GetCapturedStdout();
}

// Typed numbers are read whole: what a reading of the leading digits would make of a slip, a
// unit or an overflow is another number than the one meant.
TEST(TypedNumbers, AreReadWholeOrNotAtAll) {
  constexpr auto kNone = std::nullopt;
  const std::pair<const char*, std::optional<std::int64_t>> kIntegers[] = {
      {"60", 60},
      {"+7", 7},
      {"-5", -5},
      {"0", 0},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", kNone},
      {"99999999999", 99'999'999'999},
      {"60abc", kNone},
      {"abc", kNone},
      {"", kNone},
      {"+", kNone},
      {"-", kNone},
      {"1.5", kNone},
      {" 5", kNone},
      {"5 ", kNone},
      {"0x10", kNone},
      {"1e3", kNone},
  };
  for (const auto& [text, number] : kIntegers) EXPECT_EQ(ReadInteger(text), number) << text;
  // Only the form is judged here: the number is too large for ReadInteger, yet it is an integer.
  EXPECT_TRUE(IsIntegerText("99999999999999999999999"));
  EXPECT_FALSE(IsIntegerText("9x"));

  const std::pair<const char*, std::optional<double>> kDecimals[] = {
      {"2.5", 2.5},   {".5", 0.5},     {"3.", 3.0},      {"-0.25", -0.25}, {"+1", 1.0},
      {"30", 30.0},   {"", kNone},     {".", kNone},     {"1e3", kNone},   {"inf", kNone},
      {"nan", kNone}, {"0.5s", kNone}, {"1.2.3", kNone}, {"0x1p3", kNone},
  };
  // The C library's strtod would take inf, nan, 1e3 and 0x1p3; this reader refuses them.
  for (const auto& [text, number] : kDecimals) EXPECT_EQ(ReadDecimal(text), number) << text;
  EXPECT_EQ(ReadDecimal(std::string(400, '9')), kNone);  // beyond a double

  // Hundredths from the digits as written, where a double's product would fall short of them.
  const std::pair<const char*, std::optional<std::int64_t>> kHundredths[] = {
      {"1.15", 115},
      {"0.29", 29},
      {"0.57", 57},
      {"2.5", 250},
      {"30", 3000},
      {".5", 50},
      {"3.", 300},
      {"0.299", 29},
      {"-0.29", -29},
      {"+1.5", 150},
      {"99999999999999999999", INT64_MAX},
      {"-99999999999999999999", INT64_MIN},
      {"1e3", kNone},
      {"0.5s", kNone},
      {".", kNone},
  };
  // In doubles 0.29 * 100 falls just below 29 and would be cut to 28. Digits after the second are
  // dropped, so 0.299 is 29 too. A number out of range is held at the 64-bit limit, where
  // ReadInteger refuses it.
  for (const auto& [text, number] : kHundredths) EXPECT_EQ(ReadHundredths(text), number) << text;
}

}  // namespace
