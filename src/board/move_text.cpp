/*
 * Text is read by turning it into a pattern of constraints and testing each pseudo-legal move
 * against it; exactly one match is a result, and anything else is kNoMove. Writing goes the other
 * way: the piece, as much of the origin as is needed, the destination and a check mark. Legality
 * is settled with LeavesKingSafe while reading, and with the list of legal moves while writing.
 */
#include "board/move_text.h"

#include <cctype>
#include <optional>

#include "board/legality.h"
#include "common/settings.h"
#include "common/text.h"

namespace {

// What a text says about its move.
struct MovePattern {
  // An unset optional means that the text does not say, which differs from kNoPiece: promote set
  // to kNoPiece demands a move that does not promote.
  std::optional<Piece> piece;
  Bitboard from = ~Bitboard{0};
  Bitboard to = ~Bitboard{0};
  std::optional<Piece> promote;
  bool must_capture = false;
  bool must_check = false;
};

// No move is made by kNoPiece, so the piece test in Matches rejects every one.
constexpr MovePattern kMatchesNothing = {.piece = kNoPiece, .promote = kNoPiece};

std::string_view CutAt(std::string_view text, std::string_view marks) {
  return text.substr(0, text.find_first_of(marks));
}

// Removes the last character if it passes the test, and returns it.
template <typename Test>
std::optional<char> TakeLast(std::string_view& text, Test test) {
  if (text.empty() || !test(text.back())) return std::nullopt;
  const char last = text.back();
  text.remove_suffix(1);
  return last;
}

// A letter that names no piece asks for a promotion that no move has.
Piece PromotionOf(std::string_view letters) {
  const Piece piece = letters.empty() ? kNoPiece : PieceFromLetter(letters[0]);
  return piece ? piece : kKing;
}

// e2e4, e7e8q, e7e8=q
std::optional<MovePattern> ParseCoordinateMove(std::string_view text) {
  const std::optional<Square> from = ParseSquare(text);
  const std::optional<Square> to = from ? ParseSquare(text.substr(2)) : std::nullopt;
  if (!to) return std::nullopt;
  // Anything after a blank is dropped. With no suffix left, promote becomes kNoPiece, so "e7e8"
  // does not match a promotion.
  const std::string_view rest = CutAt(text.substr(4), " ");
  const Piece promote = rest.empty() ? kNoPiece : PromotionOf(rest.substr(rest[0] == '='));
  return MovePattern{.piece = {}, .from = Bit(*from), .to = Bit(*to), .promote = promote};
}

std::optional<MovePattern> ParseCastling(std::string_view text, Side side) {
  // A check sign is dropped without being demanded. The text is a copy, so the caller's view stays
  // whole for ParseAlgebraic when this is not castling.
  TakeLast(text, [](char c) { return c == '+'; });
  const bool is_short = text == "O-O" || text == "o-o" || text == "0-0";
  const bool is_long = text == "O-O-O" || text == "o-o-o" || text == "0-0-0";
  if (!is_short && !is_long) return std::nullopt;
  const Castling castling = is_short ? ShortCastling(side) : LongCastling(side);
  return MovePattern{kKing, Bit(castling.king_from), Bit(castling.king_to), kNoPiece};
}

void TakePromotion(std::string_view& text, MovePattern& pattern) {
  // With "=" the letter after it decides, and a missing or unknown one matches nothing. Without
  // it, a piece letter at the very end is taken, as in "e8Q". With neither, promote stays unset
  // and any promotion passes.
  if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
    pattern.promote = PromotionOf(text.substr(equals + 1));
    text = text.substr(0, equals);
  } else if (const auto letter = TakeLast(text, PieceFromLetter)) {
    pattern.promote = PieceFromLetter(*letter);
  }
}

// A leading "b" is the b-file, unless the text goes on with another "b".
Piece TakePiece(std::string_view& text, bool begins_with_two_bs) {
  // The flag comes from the whole text, because the destination is already gone here. "bb4" and
  // "bc4" both arrive as "b": the first is a bishop move, the second a pawn move from the b-file.
  if (text.empty() || (text[0] == 'b' && !begins_with_two_bs)) return kPawn;
  const Piece piece = PieceFromLetter(text[0]);
  if (piece) text.remove_prefix(1);
  return piece ? piece : kPawn;
}

Bitboard OriginSquares(std::string_view text) {
  // What is left is nothing, a rank, a file or a square: "" allows all squares, "1" the first
  // rank, "b" the b-file and "b1" one square. A text that starts with anything else gives the
  // empty set, which no move passes.
  if (text.empty()) return ~Bitboard{0};
  if (IsRankDigit(text[0])) return rank_mask[text[0] - '1'];
  if (!IsFileLetter(text[0])) return 0;
  if (text.size() != 2) return file_mask[text[0] - 'a'];
  const std::optional<Square> square = ParseSquare(text);
  return square ? Bit(*square) : 0;
}

// Taken apart from the right, where the destination is.
MovePattern ParseAlgebraic(std::string_view text) {
  // "Nbxd7+" sets must_check and is cut to "Nbxd7"; then "7" and "d" narrow the destination to d7,
  // "N" names the piece, "x" demands a capture, and the remaining "b" is the origin file.
  MovePattern pattern;
  const bool begins_with_two_bs = text.starts_with("bb");
  pattern.must_check = ContainsText(text, "+");
  text = CutAt(text, "+");
  TakePromotion(text, pattern);
  if (const auto digit = TakeLast(text, IsRankDigit)) pattern.to &= rank_mask[*digit - '1'];
  if (const auto letter = TakeLast(text, IsFileLetter)) pattern.to &= file_mask[*letter - 'a'];
  pattern.piece = TakePiece(text, begins_with_two_bs);
  pattern.must_capture = TakeLast(text, [](char c) { return c == 'x'; }).has_value();
  pattern.from = OriginSquares(text);
  return pattern;
}

MovePattern ParsePattern(std::string_view text, Side side) {
  // The order matters: coordinates are tried before the general reading, and castling before it
  // too, as its letters would otherwise be taken apart. A mate sign is cut off and not verified.
  if (const auto pattern = ParseCoordinateMove(text)) return *pattern;
  text = CutAt(text, "#");
  while (text.ends_with(' ')) text.remove_suffix(1);
  if (const auto pattern = ParseCastling(text, side)) return *pattern;
  // A text of only "+" would otherwise become a pattern for any pawn move that gives check.
  return CutAt(text, "+").empty() ? kMatchesNothing : ParseAlgebraic(text);
}

bool Matches(const MovePattern& pattern, const Board& board, MoveWord move) {
  // The cheap field comparisons come first, and the two tests that look at attacks run only for
  // moves that pass them. GivesCheck comes last, since it is for pseudo-legal moves and matters
  // only when the text has a "+". An unset field is replaced by the move's own value and so always
  // agrees.
  return Contains(pattern.to, To(move)) && Contains(pattern.from, From(move)) &&
         pattern.piece.value_or(Moved(move)) == Moved(move) &&
         pattern.promote.value_or(Promoted(move)) == Promoted(move) &&
         (!pattern.must_capture || Captured(move)) &&
         LeavesKingSafe(board.position, move, board.side) &&
         (!pattern.must_check || GivesCheck(board, move));
}

// The move with as much of its from-square as the caller wants shown.
std::string TextWithOrigin(MoveWord move, const std::string& origin) {
  if (IsCastling(move)) return To(move) > From(move) ? "O-O" : "O-O-O";
  std::string text;
  if (Moved(move) != kPawn) text += PieceLetter(Moved(move));
  text += origin;
  if (Captured(move)) text += 'x';
  text += SquareText(To(move));
  if (Promoted(move)) text += {'=', PieceLetter(Promoted(move))};
  return text;
}

// The least of the from-square that tells the move from every other.
std::string ShortestOrigin(const Board& board, MoveWord move) {
  const Square from = From(move);
  // The string constructor takes a count: one file letter for a capture, none for a plain pawn
  // move.
  if (Moved(move) == kPawn) return std::string(Captured(move) ? 1 : 0, FileLetter(from));
  Bitboard rivals = 0;
  // Only legal moves count as rivals, so a pinned piece does not lengthen the text.
  for (const MoveWord other : LegalMoves(board)) {
    if (other != move && Moved(other) == Moved(move) && To(other) == To(move)) {
      rivals |= Bit(From(other));
    }
  }
  if (!rivals) return "";
  // The file is preferred, then the rank, then the full square. Knights on b1 and f3 that both
  // reach d2 give "Nbd2"; rooks on a1 and a5 that both reach a3 share the file and give "R1a3".
  if (!(rivals & file_mask[FileOf(from)])) return {FileLetter(from)};
  if (!(rivals & rank_mask[RankOf(from)])) return {RankDigit(from)};
  return SquareText(from);
}

const char* CheckMark(const Board& board, MoveWord move) {
  if (!GivesCheck(board, move)) return "";
  return LegalMoves(AfterMove(board, move)).empty() ? "#" : "+";
}

}  // namespace

MoveWord ParseMoveText(const Board& board, std::string_view text, Report report) {
  text = CutAt(text, "!?");
  if (text.empty()) return kNoMove;

  const MovePattern pattern = ParsePattern(text, board.side);
  MoveWord found = kNoMove;
  int matches = 0;
  // Pseudo-legal moves suffice, as Matches does the legality test. All are visited rather than
  // stopping at the first, because a second match makes the text ambiguous.
  for (const MoveWord move : PseudoLegalMoves(board)) {
    if (!Matches(pattern, board, move)) continue;
    found = move;
    ++matches;
  }
  if (matches == 1) return found;
  if (report == Report::kErrors) {
    EmitMessage(kShowAlways, matches ? "Illegal move (ambiguous): %s\n" : "Illegal move: %s\n",
                std::string(text).c_str());
  }
  return kNoMove;
}

MoveWord ParseMoveToken(const Board& board, std::string_view token) {
  // Castling written with zeros has to be let through first, since the next step would strip it as
  // if it were a number.
  if (!token.starts_with("0-0")) {
    // "12.e4" becomes "e4", while "12." and "1/2-1/2" become empty: find_first_not_of then returns
    // npos, which the minimum turns into the full length.
    token.remove_prefix(std::min(token.find_first_not_of("0123456789./-"), token.size()));
    if (token.empty() || !std::isalpha(static_cast<unsigned char>(token[0]))) return kNoMove;
  }
  return ParseMoveText(board, token, Report::kSilent);
}

std::string SanText(const Board& board, MoveWord move) {
  return TextWithOrigin(move, ShortestOrigin(board, move)) + CheckMark(board, move);
}

std::string MoveToText(const Board& board, MoveWord move) {
  if (move == kNoMove) return "null";
  return display_settings.long_notation ? TextWithOrigin(move, SquareText(From(move)))
                                        : SanText(board, move);
}

std::string PathToText(Board board, const Variation& line, int move_number) {
  const bool numbered = IsShown(kShowMoveNumbers);
  std::string text;
  if (numbered) text = Format(board.side == kWhite ? " %d." : " %d. ...", move_number);
  bool first = true;
  for (const MoveWord move : LegalPart(board, line)) {
    // The number rises before each white move except the first, which already has it. A line that
    // starts with Black at move 12 reads " 12. ... Nf6 13. e4".
    if (numbered && !first && board.side == kWhite) text += Format(" %d.", ++move_number);
    text += " " + MoveToText(board, move);
    // Each move must be described from the board before it, so the board advances only after its
    // text is written.
    board = AfterMove(board, move);
    first = false;
  }
  return text;
}
