/*
 * Judges from the men left on the board whether each side can still win, and shrinks White's score
 * where an advantage is hard to convert. FindWinningChances comes first, and its answer is handed
 * to either scaling function. A side with pawns is tested for the rook-pawn draw in the corner, a
 * side without them for enough mating material. ScaleDrawishScore applies its reductions one on
 * top of the other, while ScalePawnlessScore does no more than quarter the score. Both take the
 * draw value for White from last_search.
 */
#include "evaluate/scaling.h"

#include "board/last_search.h"

namespace {

constexpr int kOneMinor = piece_weights[kKnight];
constexpr Bitboard kRookFiles = file_mask[kFileA] | file_mask[kFileH];

bool OnBothColours(Bitboard bishops) {
  return (bishops & kDarkSquares) && (bishops & ~kDarkSquares);
}

// Whether the defending king is too late for the corner in front of pawns on one rook file.
template <Side side>
bool WinsRaceToCorner(const Position& position, Square corner, Side to_move) {
  const auto moves_from = [&](Square from, Side mover) {
    return Distance(from, corner) - (mover == to_move);
  };
  const int defender = moves_from(position.king_square[Opponent(side)], Opponent(side));
  // A defender within one move of the corner holds. Otherwise the attacking king must be strictly
  // nearer, or the pawn at least two moves ahead: a pawn on a5 with the move counts 3 - 1 = 2 and
  // beats a king that is 4 or more away.
  return defender > 1 &&
         (moves_from(position.king_square[side], side) < defender ||
          moves_from(MostAdvanced<side>(Pawns(position, side)), side) < defender - 1);
}

template <Side side>
bool CanWinWithPawns(const Position& position, Side to_move) {
  const Bitboard pawns = Pawns(position, side), bishop = Bishops(position, side);
  if (pawns & ~kRookFiles) return true;
  if (PiecePoints(position, side) > kOneMinor || Knights(position, side)) return true;
  if ((pawns & file_mask[kFileA]) && (pawns & file_mask[kFileH])) return true;

  // By now the side has a lone bishop or no piece, and its pawns share one file, so any of them
  // names the corner. There must be at least one pawn, which SideCanWin has checked.
  const Square corner = Relative(side, SquareAt(FileOf(LowBit(pawns)), kRank8));
  const bool covers_corner = bishop & (IsDark(corner) ? kDarkSquares : ~kDarkSquares);
  if (covers_corner || (bishop && PiecePoints(position, Opponent(side)) > 0)) return true;
  return WinsRaceToCorner<side>(position, corner, to_move);
}

bool CanWinWithTwoMinors(const Position& position, Side side) {
  const Side enemy = Opponent(side);
  const bool has_bishop_pair = OnBothColours(Bishops(position, side));
  if (PiecePoints(position, enemy) == kOneMinor) return has_bishop_pair && Knights(position, enemy);
  if (!Knights(position, side)) return has_bishop_pair;
  // A knight with a bishop is enough. Two knights are not, unless the enemy has several men.
  return Bishops(position, side) || HasSeveral(Men(position, enemy));
}

bool CanWinWithoutPawns(const Position& position, Side side) {
  const int points = PiecePoints(position, side);
  if (points <= kOneMinor) return false;
  const bool slight_lead = points - PiecePoints(position, Opponent(side)) <= kOneMinor;
  if (slight_lead && !(Kings(position, Opponent(side)) & kEdgeSquares)) return false;
  return points != 2 * kOneMinor || CanWinWithTwoMinors(position, side);
}

template <Side side>
bool SideCanWin(const Position& position, Side to_move) {
  if (Pawns(position, side)) return CanWinWithPawns<side>(position, to_move);
  // A rook for a minor piece, either way round, is too little without a pawn.
  const int heavy_lead = position.heavy_piece_count[kWhite] - position.heavy_piece_count[kBlack];
  const int light_lead = position.light_piece_count[kWhite] - position.light_piece_count[kBlack];
  // The product is -1 just when one lead is 1 and the other -1, so the test reads the same for
  // both sides.
  return heavy_lead * light_lead != -1 && CanWinWithoutPawns(position, side);
}

int ScaleOppositeBishops(const Position& position, int score, int draw) {
  constexpr int kBishopAndRook = 8, kFewPawns = 3;
  const int points = PiecePoints(position, kWhite);
  if (points > kBishopAndRook || points != PiecePoints(position, kBlack) ||
      Count(position, kWhite, kBishop) != 1 || Count(position, kBlack, kBishop) != 1 ||
      !OnBothColours(OfBothSides(position, kBishop))) {
    return score;
  }
  const int white = Count(position, kWhite, kPawn), black = Count(position, kBlack, kPawn);
  const bool level = std::max(white, black) <= kFewPawns || Difference(white, black) <= 1;
  // A score of 100 becomes 50 with nothing but the bishops and level pawns, otherwise 75, and the
  // draw value is added.
  return (points == kOneMinor && level ? score / 2 : score * 3 / 4) + draw;
}

// Over the last plies before the 50-move rule, an advantage melts away.
int ScaleFiftyMoves(const PlyState& state, int score, int draw) {
  constexpr int kMeltingPlies = 20;
  const int plies_left = kFiftyMovePlies + 1 - state.fifty_move_count;
  if (plies_left > kMeltingPlies) return score;
  // With 10 plies left, 200 becomes 100 plus the draw value. Past the limit the factor is held at
  // 0, which leaves the draw value alone.
  return score * std::max(plies_left, 0) / kMeltingPlies + draw;
}

}  // namespace

WinningChances FindWinningChances(const Position& position, Side to_move) {
  constexpr int kAlwaysEnough = 13;
  if (std::max(PiecePoints(position, kWhite), PiecePoints(position, kBlack)) >= kAlwaysEnough) {
    return {true, true};
  }
  // Black comes first in a BySide, so the order of these two matters.
  return {SideCanWin<kBlack>(position, to_move), SideCanWin<kWhite>(position, to_move)};
}

int ScaleDrawishScore(const Position& position, const PlyState& state, WinningChances can_win,
                      int score) {
  const int draw = last_search.draw_value[kWhite];
  score = ScaleOppositeBishops(position, score, draw);
  // The score is White's, so one above the draw value favours White. The cut falls when the
  // favoured side is the one that cannot win: 200 becomes 50 plus the draw value.
  if ((!can_win[kWhite] && score > draw) || (!can_win[kBlack] && score < draw)) {
    score = score / 4 + draw;
  }
  return ScaleFiftyMoves(state, score, draw);
}

int ScalePawnlessScore(WinningChances can_win, int score) {
  if (!can_win[kWhite] && score > last_search.draw_value[kWhite]) score /= 4;
  if (!can_win[kBlack] && score < last_search.draw_value[kWhite]) score /= 4;
  return score;
}
