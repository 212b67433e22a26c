/*
 * Numbers the pawns of a position with an en passant square as one digit. It joins the other
 * side's free pawns, the mover's free pawns and the capture, which is least significant.
 * PawnEnPassantRange multiplies the ranges of the same three parts, so the two must change
 * together.
 */
#include "tablebase/index/en_passant.h"

namespace {

constexpr int kFixedSquares = 4;

// First the seven captures towards the a-file, then the seven towards the h-file.
Digit CaptureCode(Square capturer, Square target) {
  // The e-pawn taking on d6 has code 3, the target's file; the c-pawn taking there has 7 + 2 = 9.
  const int code =
      FileOf(capturer) > FileOf(target) ? FileOf(target) : kCaptureCodes / 2 + FileOf(capturer);
  return {std::uint64_t(code), kCaptureCodes};
}

}  // namespace

std::uint64_t PawnEnPassantRange(int mover_pawns, int other_pawns) {
  const int open = PopCount(kPawnSquares) - kFixedSquares;
  const int movers = mover_pawns - 1, others = other_pawns - 1;
  return binomial[others][open - movers] * binomial[movers][open] * kCaptureCodes;
}

std::optional<Digit> PawnEnPassantIndex(const Frame& frame) {
  const Bitboard trail = DoubleStepTrail(frame);
  const Bitboard advanced =
      Ahead(Opponent(frame.plays_as), Bit(frame.enpassant)) & frame.other[kPawn];
  const Bitboard capturers = Beside(advanced) & frame.mover[kPawn];
  if (RelativeRank(frame.plays_as, frame.enpassant) != kRank6 || !capturers ||
      (trail & (frame.mover[kNoPiece] | frame.other[kNoPiece]))) {
    return std::nullopt;
  }

  // With capturers on c5 and e5 the lower square, c5, makes the capture, and e5 is counted among
  // the free pawns. A fixed choice gives the position a single index.
  const Square capturer = LowBit(capturers);
  const Bitboard open = kPawnSquares & ~(Bit(capturer) | advanced | trail);
  const Bitboard movers = frame.mover[kPawn] & open;
  const Bitboard others = frame.other[kPawn] & open;
  return Join(Join(Placement(others, open & ~movers), Placement(movers, open)),
              CaptureCode(capturer, frame.enpassant));
}
