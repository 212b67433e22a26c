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

// A time as the user types it: ss, m:ss or h:mm:ss in seconds, and so with any number of fields,
// each colon making what stands before it sixty times its value. Other characters are reported and
// passed over; a time too large for an int is cut to the largest.
int ParseClockText(std::string_view text);

// The decimal number that the text begins with, or 0. One too large for the type is cut to the
// largest, so that a range check refuses it.
std::int64_t ParseInteger(const std::string& text);

// A size in bytes, as the table and cache commands take it: the leading number, times 1,024 if
// the text holds a K and times 1,048,576 if it holds an M (either case, anywhere; "1KM" is a
// gigabyte). Nothing for a negative number or one beyond a 32-bit integer, which no table can use.
std::optional<std::int64_t> ParseSizeArgument(const std::string& text);
