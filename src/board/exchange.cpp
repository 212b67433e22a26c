#include "board/exchange.h"

#include "board/attacks.h"
#include "board/masks.h"

namespace {

// The men that can still join in on one square.
struct Exchange {
  const Position& position;
  Square target;
  Bitboard occupied;
  Bitboard attackers;
  bool king_left = false;  // and the line behind it has not been looked along since
};

Exchange BeginExchange(const Position& position, Square target) {
  return {position, target, Occupied(position), AttackersOf(position, target)};
}

// A man leaves its square, and a slider behind it may come into play; none does behind a king.
// Only the line from the target through the man's square can change, so the other is looked along
// only after a king has left, whose line was not.
void Withdraw(Exchange& exchange, Piece piece, Bitboard man) {
  const auto& [position, target, occupied, attackers, king_left] = exchange;
  exchange.occupied ^= man;
  if (piece == kKing) {
    exchange.king_left = true;
  } else {
    const Bitboard queens = OfBothSides(position, kQueen);
    if (king_left || (bishop_lines[target] & man)) {
      exchange.attackers |=
          BishopAttacks(target, occupied) & (OfBothSides(position, kBishop) | queens);
    }
    if (king_left || (rook_lines[target] & man)) {
      exchange.attackers |= RookAttacks(target, occupied) & (OfBothSides(position, kRook) | queens);
    }
    exchange.king_left = false;
  }
  exchange.attackers &= occupied;
}

// The least valuable attacker of a side that has one captures; returns its value.
int Capture(Exchange& exchange, Side side) {
  int piece = kPawn;
  while (!(exchange.attackers & exchange.position.bitboards[side][piece])) ++piece;
  const Bitboard men = exchange.attackers & exchange.position.bitboards[side][piece];
  Withdraw(exchange, Piece(piece), men & -men);
  return exchange_values[piece];
}

bool CanCapture(const Exchange& exchange, Side side) {
  return exchange.attackers & Men(exchange.position, side);
}

// The value of a first capture that gains `gain` and leaves a man worth `standing` on the square,
// with `side` to recapture.
int PlayOut(Exchange& exchange, Side side, int gain, int standing) {
  std::array<int, 32> gains;
  int last = 0;
  gains[0] = gain;
  for (; CanCapture(exchange, side); side = Opponent(side)) {
    gain = gains[++last] = standing - gain;
    standing = Capture(exchange, side);
    if (gain > standing) break;  // ahead even if the capturing man is lost
  }
  while (last > 0) gain = std::min(gains[--last], -gain);
  return gain;
}

// Whether the side that made the first capture, which gains `gain`, comes out of the exchange with
// at least `bar`. The answer is known as soon as a side's gain, were it to stop there, falls short
// of what it needs: every later capture is its opponent's to refuse. So the side that falls short
// loses the question, and each side needs more than what the other may keep: 1 - bar from its own
// view.
bool PlaysOutToAtLeast(Exchange& exchange, Side side, int gain, int standing, int bar) {
  if (gain < bar) return false;
  bool first_side = true;  // whether `gain` is the first capturer's
  for (; CanCapture(exchange, side); side = Opponent(side)) {
    gain = standing - gain;
    bar = 1 - bar;
    first_side = !first_side;
    if (gain < bar) return !first_side;
    standing = Capture(exchange, side);
    if (gain > standing) break;  // as in PlayOut
  }
  return first_side;
}

}  // namespace

int ExchangeValueOfMove(const Position& position, MoveWord move, Side side) {
  Exchange exchange = BeginExchange(position, To(move));
  Withdraw(exchange, Moved(move), Bit(From(move)));
  return PlayOut(exchange, Opponent(side), exchange_values[Captured(move)],
                 exchange_values[Moved(move)]);
}

int ExchangeValueOfSquare(const Position& position, MoveWord move, Side side) {
  Exchange exchange = BeginExchange(position, To(move));
  if (!CanCapture(exchange, Opponent(side))) return 0;
  const int standing = Capture(exchange, Opponent(side));
  return PlayOut(exchange, side, exchange_values[Moved(move)], standing);
}

// A pawn is the least valuable man, so where an enemy pawn guards the square the first two entries
// are known without the other attackers, and they often settle the question.
bool ExchangeOfMoveIsAtLeast(const Position& position, MoveWord move, Side side, int bar) {
  const int gain = exchange_values[Captured(move)];
  if (gain < bar) return false;
  if (pawn_attacks[side][To(move)] & Pawns(position, Opponent(side))) {
    const int answer = exchange_values[Moved(move)] - gain;
    if (answer < 1 - bar) return true;
    if (answer > exchange_values[kPawn] || exchange_values[kPawn] - answer < bar) return false;
  }
  Exchange exchange = BeginExchange(position, To(move));
  Withdraw(exchange, Moved(move), Bit(From(move)));
  return PlaysOutToAtLeast(exchange, Opponent(side), exchange_values[Captured(move)],
                           exchange_values[Moved(move)], bar);
}

bool CanWinMovedMan(const Position& position, MoveWord move, Side side) {
  if (Moved(move) != kPawn && pawn_attacks[side][To(move)] & Pawns(position, Opponent(side))) {
    return true;
  }
  Exchange exchange = BeginExchange(position, To(move));
  if (!CanCapture(exchange, Opponent(side))) return false;
  const int standing = Capture(exchange, Opponent(side));
  return PlaysOutToAtLeast(exchange, side, exchange_values[Moved(move)], standing, 1);
}
