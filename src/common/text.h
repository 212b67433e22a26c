// The text forms of scores, times, counts, sizes, squares and boards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/position.h"

// The score is for `side`; the text is from White's point of view.
std::string ScoreText(int score, Side side);       // "  -0.25", "  Mat04"
std::string ScoreTextShort(int score, Side side);  // "-0.25", "Mat04"

std::string FormatElapsed(Centiseconds time);       // " 59.99", "  1:00"
std::string FormatElapsedShort(Centiseconds time);  // "59.99", "1:00"
std::string ClockText(Centiseconds time);           // "  1:02:05"
std::string FormatNodeCount(std::uint64_t count);   // "999", "999K", "1.5M"
std::string SizeText(std::int64_t bytes);           // "1023", "1536K", "2M"

constexpr bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
constexpr char FileLetter(Square square) { return char('a' + FileOf(square)); }
constexpr char RankDigit(Square square) { return char('1' + RankOf(square)); }
constexpr char PieceLetter(Piece piece) { return " PNBRQK"[piece]; }

// In either case; kNoPiece for any other character.
Piece PieceFromLetter(char letter);

std::string SquareText(Square square);

// The square that the text begins with.
std::optional<Square> ParseSquare(std::string_view text);

// The diagram of the position, White at the bottom.
std::string DrawBoard(const Position& position);

// A PGN tag line with its newline, quotes and backslashes in the value escaped.
std::string TagLine(std::string_view name, std::string_view value);

// Today's local date as a PGN Date tag holds it: "year.month.day".
std::string TodayText();

constexpr bool ContainsText(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

constexpr int CountCharacter(std::string_view text, char character) {
  return int(std::count(text.begin(), text.end(), character));
}

// The number that the whole text is written as: an optional sign and decimal digits, nothing
// before or after. Nothing for any other text, and for a number beyond 64 bits.
std::optional<std::int64_t> ReadInteger(std::string_view text);

// Whether the text is written as a whole number, whatever its size.
bool IsIntegerText(std::string_view text);

// The number that the whole text is written as in decimals: an optional sign, digits, and a point
// with digits after it ("2.5", ".5", "3."). Nothing for any other text, exponents and the names of
// infinities included, and for a number beyond a double's range.
std::optional<double> ReadDecimal(std::string_view text);

// The same number in hundredths, as written: "1.15" is 115, and digits beyond the hundredths are
// cut off ("0.299" is 29, "-0.5" is -50). One beyond 64 bits is taken as the nearest end, so that a
// range check refuses it. Nothing for any text that ReadDecimal refuses.
std::optional<std::int64_t> ReadHundredths(std::string_view text);

// A time as the user types it: ss, m:ss or h:mm:ss in seconds, and so with any number of fields,
// each colon making what stands before it sixty times its value. A text that holds anything but
// digits and colons, has no digit, or is too large for an int is refused with "illegal character
// in time" or a word on its size, and gives nothing.
std::optional<int> ParseClockText(std::string_view text);

// Typed numbers, as the commands take them. Each names what is wrong with a word that is refused.

// The number that the whole word is written as, one beyond 64 bits taken as the nearest end so
// that a range check refuses it. A word that is no number, or has anything after its digits, is
// reported and gives nothing.
std::optional<std::int64_t> NumberArgument(const std::string& word);

// The number that the whole word is written as in decimals (ReadDecimal); a word that is not is
// reported and gives nothing.
std::optional<double> DecimalArgument(const std::string& word);

// The word's number (NumberArgument) when it lies from least to most; otherwise says so and
// gives nothing.
std::optional<std::int64_t> NumberInRange(const std::string& word, std::int64_t least,
                                          std::int64_t most, std::string_view what);

// The same, with an int's range at most.
std::optional<int> IntInRange(const std::string& word, int least, int most, std::string_view what);

// The word's number when an int holds it, whatever its value there.
std::optional<int> IntArgument(const std::string& word, std::string_view what);

// The decimal number that the text begins with, or 0. One too large for the type is cut to the
// largest, so that a range check refuses it. For numbers in files that other programs write;
// typed numbers are read whole, by ReadInteger.
std::int64_t ParseInteger(const std::string& text);

// A size in bytes, as the table and cache commands take it: a number, times 1,024 if a K follows
// it and times 1,048,576 if an M does (either case; a B may follow too, "2MB", and "1KM" is a
// gigabyte), and 0 for an empty text. Nothing for any other text, a negative number or one beyond
// 2^62, which no table can use.
std::optional<std::int64_t> ParseSizeArgument(const std::string& text);
