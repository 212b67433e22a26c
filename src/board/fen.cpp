#include "board/fen.h"

#include <cctype>
#include <vector>

#include "board/make_move.h"
#include "common/text.h"

namespace {

using Errors = std::vector<const char*>;

// FEN writes White's men and rights in capitals, and Black's in small letters.
char LetterFor(Side side, char capital) {
  return side == kWhite ? capital : char(std::tolower(capital));
}

Side SideOfLetter(char letter) { return letter >= 'A' && letter <= 'Z' ? kWhite : kBlack; }

char RightLetter(Side side, const Castling& castling) {
  return LetterFor(side, castling.right == kCastleShort ? 'K' : 'Q');
}

// A game stops without a word at the first character that has no place in a placement, and takes
// '*' for an empty square and a rank cut short; a record takes none of these.
bool ReadPlacement(std::string_view field, FenRules rules, FenReading& reading) {
  const bool game = rules == FenRules::kGame;
  int file = kFileA, rank = kRank8;
  for (const char letter : field) {
    if (letter == '/' && rank > kRank1) {
      if (!game && file != 8) return false;
      file = kFileA;
      --rank;
      continue;
    }
    const Piece piece = PieceFromLetter(letter);
    const bool empty_mark = game && letter == '*';
    const int width = piece || empty_mark ? 1 : IsRankDigit(letter) ? letter - '0' : 0;
    if (width == 0) return game;
    if (file + width > 8) {
      reading.errors.push_back("more than 8 squares on one rank");
      return false;
    }
    reading.fields.board[SquareAt(file, rank)] = CodeOf(SideOfLetter(letter), piece);
    file += width;
  }
  return game || (rank == kRank1 && file == 8);
}

// A game reads the first letter only.
bool ReadSide(std::string_view field, FenRules rules, FenReading& reading) {
  reading.fields.side = field.starts_with('w') ? kWhite : kBlack;
  if (rules == FenRules::kRecord && field.size() != 1) return false;
  if (field.starts_with('w') || field.starts_with('b')) return true;
  reading.errors.push_back("side to move is bad");
  return false;
}

// A game reads every letter of a king or a queen, however often, and finds fault with any other
// letter unless the field opens with '-'; a record takes "-", or each of "KQkq" at most once.
bool ReadCastling(std::string_view field, FenRules rules, FenReading& reading) {
  const bool game = rules == FenRules::kGame;
  if (!game && field == "-") return true;
  bool in_form = game || !field.empty();
  for (const char letter : field) {
    const Piece wing = PieceFromLetter(letter);
    if (wing == kKing || wing == kQueen) {
      std::int8_t& rights = reading.fields.castle_rights[SideOfLetter(letter)];
      const int right = wing == kKing ? kCastleShort : kCastleLong;
      if (!game && (rights & right)) in_form = false;
      rights |= right;
    } else if (!game || !field.starts_with('-')) {
      reading.errors.push_back("castling status is bad.");
      in_form = false;
    }
  }
  return in_form;
}

// A game reads an empty field, or one that opens with '-', as no square; a record only "-". An
// interface may leave the field out and go on with the clocks, so a game takes a number there for
// no square as well. Which squares a game can use it asks of the men (SetEnPassant); a record takes
// any square on the third or sixth rank, in its two characters.
bool ReadEnPassant(std::string_view field, FenRules rules, FenReading& reading) {
  const bool game = rules == FenRules::kGame;
  const bool no_square =
      field.empty() || field.starts_with('-') || (field[0] >= '0' && field[0] <= '9');
  if (game ? no_square : field == "-") return true;
  const std::optional<Square> square = ParseSquare(field);
  if (!square) {
    reading.errors.push_back("enpassant status is bad.");
    return false;
  }
  reading.fields.enpassant = square;
  return game || (field.size() == 2 && (RankOf(*square) == kRank3 || RankOf(*square) == kRank6));
}

bool PawnHasPassedOver(const Position& position, Side side, Square square) {
  return RelativeRank(side, square) == kRank3 &&
         Contains(Pawns(position, side), square + Forward(side));
}

// A square on which no pawn could capture is dropped without a word.
void SetEnPassant(Board& board, Square square, Errors& errors) {
  const Position& position = board.position;
  const Side mover = Opponent(board.side);
  if (PawnHasPassedOver(position, mover, square)) {
    const bool can_capture = pawn_attacks[mover][square] & Pawns(position, board.side);
    if (can_capture && !position.board[square]) board.state.enpassant = std::uint8_t(square);
  } else if (!PawnHasPassedOver(position, board.side, square)) {
    errors.push_back("enpassant status is bad (must be on 3rd/6th rank only.");
  }
}

bool RooksMatchRights(const Board& board) {
  for (const Side side : {kWhite, kBlack}) {
    for (const Castling& castling : Castlings(side)) {
      if (HasRight(board.state, side, castling.right) &&
          !Contains(Rooks(board.position, side), castling.rook_from)) {
        return false;
      }
    }
  }
  return true;
}

std::vector<std::string> WrongNumbers(const Position& position, Side side) {
  const auto with_pawns = [&](Piece piece) {
    return Count(position, side, kPawn) + Count(position, side, piece);
  };
  const struct {
    bool wrong;
    const char *before_side, *after_side;
  } tests[] = {
      {Count(position, side, kPawn) > 8, "too many ", " pawns"},
      {with_pawns(kKnight) > 10, "too many ", " knights"},
      {with_pawns(kBishop) > 10, "too many ", " bishops"},
      {with_pawns(kRook) > 10, "too many ", " rooks"},
      {with_pawns(kQueen) > 10, "too many ", " queens"},
      {Count(position, side, kKing) == 0, "no ", " king"},
      {Count(position, side, kKing) > 1, "too many ", " kings"},
      {PopCount(Men(position, side) & ~Kings(position, side)) > 15, "too many ", " pieces"},
      {(Pawns(position, side) & (rank_mask[kRank1] | rank_mask[kRank8])) != 0, "",
       " pawns on first/eighth rank(s)"},
  };
  std::vector<std::string> messages;
  for (const auto& [wrong, before_side, after_side] : tests) {
    if (!wrong) continue;
    messages.push_back(
        Format("illegal position, %s%s%s\n", before_side, SideName(side), after_side));
  }
  return messages;
}

std::string CastlingText(const Board& board) {
  std::string text;
  for (const Side side : {kWhite, kBlack}) {
    for (const Castling& castling : Castlings(side)) {
      if (HasRight(board.state, side, castling.right) &&
          KingAndRookAtHome(board.position, side, castling)) {
        text += RightLetter(side, castling);
      }
    }
  }
  return text.empty() ? "-" : text;
}

}  // namespace

Board StandardBoard() {
  constexpr std::array kBackRank = {kRook, kKnight, kBishop, kQueen,
                                    kKing, kBishop, kKnight, kRook};
  Board board;
  for (const Side side : {kWhite, kBlack}) {
    for (int file = kFileA; file <= kFileH; ++file) {
      board.position.board[Relative(side, SquareAt(file, kRank1))] = CodeOf(side, kBackRank[file]);
      board.position.board[Relative(side, SquareAt(file, kRank2))] = CodeOf(side, kPawn);
    }
    board.state.castle_rights[side] = kCastleBoth;
  }
  RebuildPositionState(board.position, board.state);
  return board;
}

bool CheckPositionLegal(const Board& board, Report report) {
  std::string message;
  for (const Side side : {kWhite, kBlack}) {
    for (const std::string& wrong : WrongNumbers(board.position, side)) message += wrong;
  }
  if (message.empty() && InCheck(board.position, Opponent(board.side))) {
    message = "ERROR side not on move is in check!\n";
  }
  if (message.empty()) return true;
  if (report == Report::kErrors) EmitMessage(kShowAlways, "%s", message.c_str());
  return false;
}

FenReading ReadFenFields(const std::array<std::string_view, 4>& fields, FenRules rules) {
  // Not &&: every field is read even after a fault in another, so that a game can tell of all.
  FenReading reading;
  reading.in_form &= ReadPlacement(fields[0], rules, reading);
  reading.in_form &= ReadSide(fields[1], rules, reading);
  reading.in_form &= ReadCastling(fields[2], rules, reading);
  reading.in_form &= ReadEnPassant(fields[3], rules, reading);
  return reading;
}

std::optional<Board> ParseFen(const Words& fields, Report report) {
  FenReading reading = ReadFenFields({fields[0], fields[1], fields[2], fields[3]}, FenRules::kGame);
  Errors& errors = reading.errors;
  Board board;
  board.position.board = reading.fields.board;
  board.side = reading.fields.side;
  board.state.castle_rights = reading.fields.castle_rights;
  RebuildPositionState(board.position, board.state);
  if (reading.fields.enpassant) SetEnPassant(board, *reading.fields.enpassant, errors);
  board.position.hash_key ^= enpassant_keys[board.state.enpassant];
  if (!RooksMatchRights(board)) {
    errors.push_back("ERROR-- castling status does not match board position");
  }

  if (report == Report::kErrors) {
    for (const char* error : errors) Print("%s\n", error);
  }
  if (!CheckPositionLegal(board, report) || !errors.empty()) return std::nullopt;
  return board;
}

std::optional<Board> ParseFen(std::string_view text, Report report) {
  return ParseFen(SplitArguments(text, " \t;"), report);
}

std::string PlacementText(const BySquare<PieceCode>& board) {
  std::string text;
  for (int rank = kRank8; rank >= kRank1; --rank) {
    for (int file = kFileA; file <= kFileH; ++file) {
      if (const PieceCode code = board[SquareAt(file, rank)]) {
        text += LetterFor(SideOf(code), PieceLetter(PieceOf(code)));
      } else if (file > kFileA && IsRankDigit(text.back())) {
        ++text.back();
      } else {
        text += '1';
      }
    }
    if (rank > kRank1) text += '/';
  }
  return text;
}

std::string FenText(const Board& board) {
  const std::string enpassant = board.state.enpassant ? SquareText(board.state.enpassant) : "-";
  return PlacementText(board.position.board) + (board.side == kWhite ? " w " : " b ") +
         CastlingText(board) + " " + enpassant;
}
