#include "common/text.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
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
  if (std::abs(score) > kMate) {
    if (padded) return white_wins ? " +infnty" : " -infnty";
    return white_wins ? "+infnty" : "-infnty";
  }
  if (score == kMatesAtOnce || score == kMatedAtRoot) {
    if (padded) return white_wins ? "   Mate" : "  -Mate";
    return white_wins ? "Mate" : "-Mate";
  }
  const int moves = MovesToMate(score);
  if (padded) return Format(white_wins ? "  Mat%.2d" : " -Mat%.2d", moves);
  return Format(white_wins ? "Mat%.2d" : "-Mat%.2d", moves);
}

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

std::string FormatElapsedShort(Centiseconds time) {
  if (time < kMinute) return Format("%.2f", double(time) / kSecond);
  return Format("%u:%02u", unsigned(time / kMinute), unsigned(time / kSecond % 60));
}

std::string ClockText(Centiseconds time) {
  time = std::max<Centiseconds>(time, 0);
  return Format("%3u:%02u:%02u", unsigned(time / kHour), unsigned(time / kMinute % 60),
                unsigned(time / kSecond % 60));
}

std::string FormatNodeCount(std::uint64_t count) {
  if (count < 1000) return Format("%d", int(count));
  if (count < 1'000'000) return Format("%dK", int(count / 1000));
  return Format("%.1fM", double(float(count) * 0.000001f));
}

std::string SizeText(std::int64_t bytes) {
  constexpr std::int64_t kKilo = 1024, kMega = kKilo * kKilo;
  if (bytes < kKilo) return Format("%" PRId64, bytes);
  if (bytes % kMega == 0) return Format("%" PRId64 "M", bytes / kMega);
  return Format("%" PRId64 "K", bytes / kKilo);
}

Piece PieceFromLetter(char letter) {
  for (const Piece piece : {kPawn, kKnight, kBishop, kRook, kQueen, kKing}) {
    if (PieceLetter(piece) == std::toupper(static_cast<unsigned char>(letter))) return piece;
  }
  return kNoPiece;
}

std::string SquareText(Square square) { return {FileLetter(square), RankDigit(square)}; }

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

std::int64_t SaturatedInt(std::int64_t value) {
  return std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max());
}

}  // namespace

int ParseClockText(std::string_view text) {
  std::int64_t minutes = 0, value = 0;
  for (const char character : text) {
    if (character >= '0' && character <= '9') {
      value = SaturatedInt(value * 10 + (character - '0'));
    } else if (character == ':') {
      minutes = SaturatedInt(minutes * 60 + std::exchange(value, 0));
    } else {
      EmitMessage(kShowAlways, "illegal character in time, please re-enter\n");
    }
  }
  return int(SaturatedInt(minutes * 60 + value));
}

std::int64_t ParseInteger(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

std::optional<std::int64_t> ParseSizeArgument(const std::string& text) {
  constexpr std::int64_t kKilo = 1024, kMega = kKilo * kKilo;
  // Far beyond any machine's memory, so that whether a size can be had is the allocator's to say,
  // and far enough from an overflow for the arithmetic of the tables.
  constexpr std::int64_t kLargest = std::int64_t{1} << 62;
  std::int64_t unit = 1;
  if (text.find_first_of("Kk") != std::string::npos) unit *= kKilo;
  if (text.find_first_of("Mm") != std::string::npos) unit *= kMega;
  const std::int64_t size = ParseInteger(text);  // one too large for 64 bits reads as the largest
  if (size < 0 || size > kLargest / unit) return std::nullopt;
  return size * unit;
}
