#include "board/exchange.h"

#include "board/attacks.h"

namespace {

// The men that can still join in on one square.
struct Exchange {
  const Position& position;
  Square target;
  Bitboard occupied;
  Bitboard attackers;
};

Exchange BeginExchange(const Position& position, Square target) {
  return {position, target, Occupied(position), AttackersOf(position, target)};
}

// A man leaves its square, and a slider behind it may come into play; none does behind a king.
void Withdraw(Exchange& exchange, Piece piece, Bitboard man) {
  const auto& [position, target, occupied, attackers] = exchange;
  exchange.occupied ^= man;
  if (piece != kKing) {
    const Bitboard queens = OfBothSides(position, kQueen);
    exchange.attackers |=
        (BishopAttacks(target, occupied) & (OfBothSides(position, kBishop) | queens)) |
        (RookAttacks(target, occupied) & (OfBothSides(position, kRook) | queens));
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
