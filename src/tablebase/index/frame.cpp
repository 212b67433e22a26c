/*
 * Turns a position into its stored form and numbers the king pairs which that form can have. Both
 * halves rest on ReflectionFor: Normalise applies the reflection to every man, and NumberKingPairs
 * keeps the pairs that need none. The numbers are worked out at compile time and are only read
 * afterwards.
 */
#include "tablebase/index/frame.h"

namespace {

constexpr Square Transpose(Square square) { return SquareAt(RankOf(square), FileOf(square)); }

// Mirrors first, then perhaps a reflection in the diagonal a1-h8.
struct Reflection {
  Square mirror_mask = 0;
  bool transposes = false;

  constexpr Square operator()(Square square) const {
    return transposes ? Transpose(square ^ mirror_mask) : square ^ mirror_mask;
  }
  // The default leaves every square where it is, which is how NumberKingPairs recognises a pair
  // already in stored form.
  constexpr bool operator==(const Reflection&) const = default;
};

// The mover's king decides; where it stands on the diagonal, the other king does. With both on the
// diagonal, a position and its reflection are both stored.
constexpr bool IsAboveDiagonal(Square mover_king, Square other_king) {
  const Square king = FileOf(mover_king) != RankOf(mover_king) ? mover_king : other_king;
  return RankOf(king) > FileOf(king);
}

constexpr Reflection ReflectionFor(Square mover_king, Square other_king, Symmetry symmetry) {
  Square mask = FileOf(mover_king) > kFileD ? MirrorFile(0) : 0;
  if (symmetry == Symmetry::kPawns) return {mask};
  if (RankOf(mover_king) > kRank4) mask = MirrorRank(mask);
  // The diagonal is judged after the mirrors, which can carry a king across it. A mover's king on
  // g6 goes to b6, then b3, which is above the diagonal, so the transposition brings it to c2.
  return {mask, IsAboveDiagonal(mover_king ^ mask, other_king ^ mask)};
}

constexpr KingPairs NumberKingPairs(Symmetry symmetry) {
  KingPairs pairs;
  for (Square mover = 0; mover < kSquareCount; ++mover) {
    for (Square other = 0; other < kSquareCount; ++other) {
      const bool is_stored =
          Distance(mover, other) > 1 && ReflectionFor(mover, other, symmetry) == Reflection{};
      // With the mover's king on a1, the other on c1 gets the first number, 0, while a3, the
      // reflection of c1, gets kNoKingPair.
      pairs.number[mover][other] = std::int16_t(is_stored ? pairs.count++ : kNoKingPair);
    }
  }
  return pairs;
}

constexpr KingPairs king_pair_pawnless = NumberKingPairs(Symmetry::kPawnless);
constexpr KingPairs king_pair_pawns = NumberKingPairs(Symmetry::kPawns);

// These counts fix the number of blocks in a group, so a change to the reflections that adds or
// loses a pair stops the build.
static_assert(king_pair_pawnless.count == 462 && king_pair_pawns.count == 1806);

}  // namespace

Frame Normalise(const Position& position, Square enpassant, Side mover, TableSide side,
                Symmetry symmetry) {
  Frame frame{.plays_as = side == kFirstListed ? kWhite : kBlack};
  Reflection reflect =
      ReflectionFor(position.king_square[mover], position.king_square[Opponent(mover)], symmetry);
  // Pawns must run the way they do in the table. If Black has the first-listed men, its pawn on d5
  // is put on d4 and moves up as White's.
  if (symmetry == Symmetry::kPawns && mover != frame.plays_as) {
    reflect.mirror_mask = MirrorRank(reflect.mirror_mask);
  }

  for (const Square square : Squares(Occupied(position))) {
    const PieceCode man = position.board[square];
    ByPiece<Bitboard>& men = SideOf(man) == mover ? frame.mover : frame.other;
    men[PieceOf(man)] |= Bit(reflect(square));
    men[kNoPiece] |= Bit(reflect(square));
  }
  // 0 means no square and must stay 0, whereas a mirror would turn it into a real one.
  if (enpassant) frame.enpassant = reflect(enpassant);
  return frame;
}

const KingPairs& KingPairsOf(Symmetry symmetry) {
  return symmetry == Symmetry::kPawns ? king_pair_pawns : king_pair_pawnless;
}
