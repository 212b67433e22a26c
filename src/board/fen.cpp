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

// Stops without a word at the first character that has no place in a placement.
void ReadPlacement(std::string_view field, Position& position, Errors& errors) {
  int file = kFileA, rank = kRank8;
  for (const char letter : field) {
    if (letter == '/' && rank > kRank1) {
      file = kFileA;
      --rank;
      continue;
    }
    const Piece piece = PieceFromLetter(letter);
    const int width = piece || letter == '*' ? 1 : IsRankDigit(letter) ? letter - '0' : 0;
    if (width == 0) return;
    if (file + width > 8) return errors.push_back("more than 8 squares on one rank");
    position.board[SquareAt(file, rank)] = CodeOf(SideOfLetter(letter), piece);
    file += width;
  }
}

Side ReadSide(std::string_view field, Errors& errors) {
  if (field.starts_with('w')) return kWhite;
  if (!field.starts_with('b')) errors.push_back("side to move is bad");
  return kBlack;
}

void ReadCastling(std::string_view field, PlyState& state, Errors& errors) {
  for (const char letter : field) {
    const Piece wing = PieceFromLetter(letter);
    if (wing == kKing || wing == kQueen) {
      state.castle_rights[SideOfLetter(letter)] |= wing == kKing ? kCastleShort : kCastleLong;
    } else if (!field.starts_with('-')) {
      errors.push_back("castling status is bad.");
    }
  }
}

bool PawnHasPassedOver(const Position& position, Side side, Square square) {
  return RelativeRank(side, square) == kRank3 &&
         Contains(Pawns(position, side), square + Forward(side));
}

// A square on which no pawn could capture is dropped without a word.
void ReadEnPassant(std::string_view field, Board& board, Errors& errors) {
  if (field.empty() || field.starts_with('-')) return;
  const std::optional<Square> square = ParseSquare(field);
  if (!square) return errors.push_back("enpassant status is bad.");

  const Position& position = board.position;
  const Side mover = Opponent(board.side);
  if (PawnHasPassedOver(position, mover, *square)) {
    const bool can_capture = pawn_attacks[mover][*square] & Pawns(position, board.side);
    if (can_capture && !position.board[*square]) board.state.enpassant = std::uint8_t(*square);
  } else if (!PawnHasPassedOver(position, board.side, *square)) {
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

std::string PlacementText(const Position& position) {
  std::string text;
  for (int rank = kRank8; rank >= kRank1; --rank) {
    for (int file = kFileA; file <= kFileH; ++file) {
      if (const PieceCode code = position.board[SquareAt(file, rank)]) {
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

std::optional<Board> ParseFen(const Words& fields, Report report) {
  Board board;
  Errors errors;
  ReadPlacement(fields[0], board.position, errors);
  board.side = ReadSide(fields[1], errors);
  ReadCastling(fields[2], board.state, errors);
  RebuildPositionState(board.position, board.state);
  ReadEnPassant(fields[3], board, errors);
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

std::string FenText(const Board& board) {
  const std::string enpassant = board.state.enpassant ? SquareText(board.state.enpassant) : "-";
  return PlacementText(board.position) + (board.side == kWhite ? " w " : " b ") +
         CastlingText(board) + " " + enpassant;
}
