/*
 * Builds and reads the leading digit of an index. BuildGroup lays one block after another, in the
 * order of the king pairs, and PieceGroupIndex adds a place within the block to the block's
 * offset. Both take their squares from OpenSquares, so that a block has room for exactly the
 * placements that can be asked of it. GroupOf keeps the finished groups in one map.
 */
#include "tablebase/index/group.h"

#include <map>

#include "board/masks.h"
#include "tablebase/failure.h"

namespace {

// The squares from which a white man gives a check that nothing could block.
constexpr auto contact_checks = Tabulate<kSquareCount>([](Square king) {
  ByPiece<Bitboard> squares{};
  // The attacks of a black pawn on the king's square are the squares from which a white pawn
  // attacks it: d4 and f4 for a king on e5.
  squares[kPawn] = pawn_attacks[kBlack][king];
  squares[kKnight] = knight_attacks[king];
  squares[kBishop] = king_attacks[king] & bishop_lines[king];
  squares[kRook] = king_attacks[king] & rook_lines[king];
  squares[kQueen] = king_attacks[king];
  return squares;
});

std::uint32_t BlockSize(const GroupMen& men, Square mover_king, Square other_king) {
  std::uint32_t size = 1;
  for (const auto [piece, count] : men.units) {
    // Units are counted independently, without regard to each other's squares. For a queen with
    // kings on a1 and c1, 64 squares less five contact checks and two kings leave 57.
    size *= binomial[count][PopCount(OpenSquares(men.owner, piece, mover_king, other_king))];
  }
  return size;
}

Group BuildGroup(const GroupMen& men) {
  const KingPairs& pairs = KingPairsOf(men.symmetry);
  Group group{men, TablebaseAlloc<std::uint32_t>(pairs.count)};
  for (Square mover_king = 0; mover_king < kSquareCount; ++mover_king) {
    for (Square other_king = 0; other_king < kSquareCount; ++other_king) {
      const int pair = pairs.number[mover_king][other_king];
      if (pair == kNoKingPair) continue;
      // For a lone queen without pawns, the first block begins at 0 and has 57 entries, so the
      // second begins at 57.
      group.offsets[pair] = group.total;
      group.total += BlockSize(men, mover_king, other_king);
    }
  }
  return group;
}

// The set as `side` sees it.
Bitboard RelativeSet(Side side, Bitboard set) {
  return side == kWhite ? set : __builtin_bswap64(set);
}

bool HasPawns(const GroupMen& men) {
  return std::ranges::any_of(men.units, [](Unit unit) { return unit.piece == kPawn; });
}

}  // namespace

const Group& GroupOf(const GroupMen& men) {
  // Built once for each group of men, as the tables first ask, and kept for the run.
  static std::map<GroupMen, Group> groups;
  // A std::map never moves its entries, so the addresses that sections keep stay good as more
  // groups are added.
  Group& group = groups[men];
  if (!group.offsets) group = BuildGroup(men);
  return group;
}

Bitboard OpenSquares(Owner owner, Piece piece, Square mover_king, Square other_king) {
  const Bitboard board = piece == kPawn ? kPawnSquares : ~Bitboard{0};
  // Only the mover's men lose these squares, since the side to move may itself be in check.
  const Bitboard checks = owner == Owner::kMover ? contact_checks[other_king][piece] : 0;
  return board & ~(checks | Bit(mover_king) | Bit(other_king));
}

std::optional<Digit> PieceGroupIndex(const Group& group, const Frame& frame) {
  const auto& [symmetry, owner, units] = group.men;

  // A group with pawns is numbered as the mover sees it, and any other as it stands.
  const Side viewer = HasPawns(group.men) ? frame.plays_as : kWhite;
  // Kings and men must be turned alike, because contact_checks knows only pawns that move up the
  // board.
  const Square mover_king = Relative(viewer, LowBit(frame.mover[kKing]));
  const Square other_king = Relative(viewer, LowBit(frame.other[kKing]));
  const int pair = KingPairsOf(symmetry).number[mover_king][other_king];
  if (pair == kNoKingPair) return std::nullopt;

  Digit within_block;
  for (const Unit unit : units) {
    const Bitboard men =
        RelativeSet(viewer, (owner == Owner::kMover ? frame.mover : frame.other)[unit.piece]);
    const Bitboard open = OpenSquares(owner, unit.piece, mover_king, other_king);
    // Placement needs men that are all on open squares; without this test the position would get
    // the index of another.
    if (men & ~open) return std::nullopt;
    within_block = Join(within_block, Placement(men, open));
  }
  return Digit{group.offsets[pair] + within_block.value, group.total};
}
