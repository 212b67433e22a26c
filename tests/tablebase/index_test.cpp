/*
 * Checks the numbering of endgame positions from both ends. Forwards, men written as text become a
 * Position, and its index is compared with numbers worked out by hand or with none at all.
 * Backwards, IsPossible unpacks an index into men on a Frame, undoing the digits in the reverse of
 * the order that built them, and so finds where each side of a table must end. The tables behind
 * both are filled by IndexTablesInit, which has to run before an index, a group or a king pair is
 * looked up.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "common/text.h"
#include "support/files.h"
#include "support/tables.h"
#include "tablebase/index/en_passant.h"
#include "tablebase/index/table_index.h"
#include "tablebase/material.h"

namespace {

// From men such as "Ke1 Pe5 ke8 pd5", White's in capitals, whether they can stand so or not.
Position PositionOf(const std::string& men) {
  Position position;
  std::istringstream words(men);
  for (std::string man; words >> man;) {
    position.board[ParseSquare(man.substr(1)).value()] =
        CodeOf(std::isupper(man[0]) ? kWhite : kBlack, PieceFromLetter(man[0]));
  }
  // Only the board is filled above. The bitboards, which the pawn codes below are worked out from,
  // are derived from it here, so this has to follow the last man.
  RebuildPositionState(position, {});
  return position;
}

// The side picks the index function and the mover is the colour to move; they are separate because
// either colour can play either part. An en passant square of 0 means none, which is no loss, as
// real ones lie on the third or sixth rank.
struct IndexCase {
  const char* table;
  TableSide side;
  Side mover;
  const char* men;
  std::optional<std::uint64_t> index;
  Square enpassant = 0;
};

constexpr TableSide k1st = kFirstListed, k2nd = kSecondListed;

void ExpectIndices(std::initializer_list<IndexCase> cases) {
  // Each test calls this itself so that it can run alone, which means that it must bear being
  // called again in one process.
  IndexTablesInit();
  for (const auto& [table, side, mover, men, index, enpassant] : cases) {
    const TableIndexFunction& function = TableIndexFunctionOf(TableNumber(table), side);
    EXPECT_EQ(TableIndex(function, PositionOf(men), enpassant, mover), index) << men;
  }
}

// The kpkp case with d6 can be followed by hand. 3,841,424 less the 3,838,208 ordinary positions
// is 3,216 = 229 * 14 + 10. The king on e1 is mirrored to d1, the pawns with it to d5 and e5: 229
// is the king pair d1 and d8, and 10 the capture from the d-file towards the h-file. The case with
// Black to move has the index of the one before it, being the same position with colours and ranks
// swapped.
TEST(TableIndex, GivesTheIndicesWorkedOutByHand) {
  ExpectIndices({
      {"kqkr", k1st, kWhite, "Kb7 Qh7 ka4 rd1", 705'921},
      {"kqkr", k2nd, kBlack, "Kb7 Qh7 ka4 rd1", 561'442},
      {"kbnk", k2nd, kBlack, "Kc3 Bf1 Ng4 ke5", 1'728'040},
      {"knkp", k2nd, kWhite, "kg8 nb8 Kf2 Pe4", 1'094'772},
      {"kpkp", k2nd, kWhite, "Ke2 Pd4 kf6 pc6", 928'169},
      {"kpkp", k1st, kWhite, "Ke2 Pd4 kf6 pc6", 928'192},
      {"kpkp", k1st, kBlack, "ke7 pd5 Kf3 Pc3", 928'192},
      {"kpkp", k1st, kWhite, "Ke1 Pe5 ke8 pd5", 3'841'424, kD6},
      {"knpkp", k2nd, kBlack, "Kc2 Nf3 Pe4 kg6 pb5", 71'386'298},
      {"knpkp", k2nd, kBlack, "Kc2 Nf3 Pe4 kg6 pd4", 231'264'671, kE3},
      {"kppkp", k1st, kWhite, "Kd8 Pg5 Pg7 kh8 ph5", 84'219'361, kH6},
      {"kbbnk", k2nd, kBlack, "Ke5 Bf4 Bc4 Nb1 kg7", 25'227'054},
      {"kbbnk", k2nd, kBlack, "Kc3 Bf1 Bh7 Na5 ke6", 46'951'576},
      {"kbnnk", k2nd, kBlack, "Ke5 Bf4 Nc4 Nb1 kg7", 25'248'425},
      {"kqrkbn", k1st, kWhite, "Kg6 Qc7 Rb3 ke8 bh1 nf2", 2'900'233'933},
      {"kqrkbn", k2nd, kBlack, "Kg6 Qc7 Rb3 ke8 bh1 nf2", 1'907'402'311},
      {"kbbknn", k1st, kWhite, "Kc3 Be4 Bf1 kg7 nh8 na6", 1'131'088'388},
      {"kqrkqr", k1st, kWhite, "Kb2 Qg1 Rc4 ke5 qh3 ra7", 2'604'591'682},
      {"kqrkqr", k1st, kWhite, "Kb2 Qa7 Rd3 ke5 qc8 rg1", 2'611'139'052},
      {"krbkrb", k1st, kWhite, "Kd4 Rf8 Bg8 kh8 re8 bd8", 5'644'742'399},
      {"krpkbp", k1st, kWhite, "Kf2 Rd1 Pe4 kc7 bb6 pg5", 2'878'971'653},
      {"knpkpp", k2nd, kBlack, "Kg1 Nf3 Pd4 kb8 pe4 ph5", 4'960'830'019, kD3},
      {"kbnnkn", k1st, kWhite, "Kh6 Be5 Nc6 Nf3 kb7 nd2", 734'105'765},
      {"kbnnkn", k2nd, kBlack, "Kh6 Be5 Nc6 Nf3 kb7 nd2", 1'358'201'528},
      {"krbnkn", k2nd, kBlack, "Kh8 Rf8 Be8 Nd8 kd4 ng8", 5'675'335'079},
      {"krbnkn", k1st, kWhite, "Kh8 Rf8 Be8 Nd8 kd4 ng8", 263'898'445},
      {"krrrkr", k2nd, kBlack, "Ka1 Rh2 Rb5 Re7 kc3 rf4", 731'443'643},
      {"kqrbkq", k1st, kWhite, "Kb2 Qg1 Rc4 Bh6 ke5 qa7", 2'558'688'856},
      {"kqrbkq", k2nd, kBlack, "Kb2 Qg1 Rc4 Bh6 ke5 qa7", 5'502'344'440},
      {"kqrbkq", k1st, kWhite, "Kb2 Qa7 Rd3 Bf8 ke5 qg1", 2'565'016'923},
      {"kqrbkq", k2nd, kBlack, "Kb2 Qa7 Rd3 Bf8 ke5 qg1", 5'509'764'680},
      {"kbnpkp", k1st, kWhite, "Kf2 Bc4 Ng5 Pe5 kb6 pd5", 2'742'229'268},
      {"kbnpkp", k1st, kWhite, "Kf2 Bc4 Ng5 Pe5 kb6 pd5", 12'912'561'186, kD6},
      {"kbnpkp", k2nd, kBlack, "Kg1 Bc4 Ng5 Pe4 kb6 pd4", 4'279'863'682},
      {"kbnpkp", k2nd, kBlack, "Kg1 Bc4 Ng5 Pe4 kb6 pd4", 13'642'353'092, kE3},

      // Tables whose index is a group and nothing else.
      {"kpk", k1st, kWhite, "Kc2 Pe5 kg6", 17'467},
      {"knppk", k1st, kWhite, "Kb1 Nf3 Ph4 Pa2 ke8", 6'636'664},
      {"kbnpk", k1st, kWhite, "Kd1 Bc6 Ng5 Pb4 ka8", 34'643'986},
      {"knnnk", k1st, kWhite, "Kc1 Na8 Ne4 Nh2 kf7", 3'968'436},
      {"krbk", k1st, kWhite, "Kb1 Rh8 Ba3 kd5", 216'473},
      {"kpk", k2nd, kBlack, "kd3 Pb6 Kf1", 62'518},
      {"kpk", k1st, kWhite, "Kc2 Pe5 kg6", 17'467, kD6},  // no en passant against no pawn
  });
}

// In order: touching kings, a side in check while the other is to move, pawns on a last or first
// rank, and en passant squares that cannot be. Of those, one has no pawn beside the advanced one,
// one has a king on d7, which the pawn has just crossed from, and one has its pawns on the wrong
// rank.
TEST(TableIndex, HasNoneOutsideItsDomain) {
  ExpectIndices({
      {"kqk", k1st, kWhite, "Ke4 Qa1 ke5", std::nullopt},
      {"kqk", k2nd, kBlack, "Ke4 Qa1 ke5", std::nullopt},
      {"kqk", k1st, kWhite, "Ka1 Qe4 ke5", std::nullopt},
      {"knk", k1st, kWhite, "Ka1 Nf3 ke5", std::nullopt},
      {"knkp", k2nd, kBlack, "Ke4 Na1 ka8 pd5", std::nullopt},
      {"kpk", k1st, kWhite, "Ka1 Pc8 ke5", std::nullopt},
      {"knkp", k1st, kWhite, "Ka1 Nb1 ke5 ph1", std::nullopt},
      {"kpkp", k1st, kWhite, "Ke1 Pg5 ke8 pd5", std::nullopt, kD6},
      {"kpkp", k1st, kWhite, "Ke1 Pe5 kd7 pd5", std::nullopt, kD6},
      {"kpkp", k1st, kWhite, "Ke1 Pe6 kh8 pd6", std::nullopt, kD7},
  });
}

// The code is the capture plus 14 times the place of the pawns left over. For "Pg2 Pb5 pc5" the
// capture from b5 towards the h-file is 7 + 1 = 8 and g2 is open square 6, counted from 0, so 8 +
// 14 * 6 = 92. When both b5 and d5 could capture, b5 counts as the capturer: 8 + 14 * 25 = 358.
TEST(TableIndex, CodesThePawnsOfAnEnPassantPosition) {
  const struct {
    const char* pawns;
    Square target;
    std::uint64_t code;
  } kCases[] = {
      {"Pe5 pd5", kD6, 3},
      {"Pe4 pd4", kE3, 10},
      {"Pa5 pb5", kB6, 7},
      {"Ph5 pg5", kG6, 6},
      {"Pg2 Pb5 pc5", kC6, 92},
      {"Pd5 Pb5 pc5", kC6, 358},
      {"Pf4 pe4 pa7", kF3, 515},
      {"Pe5 pd5 ph3", kD6, 213},
      {"Pc4 Pb6 pd4", kC3, 408},
      {"Pa2 Pe5 pd5 pg6", kD6, 20'947},
      {"Pc2 Pe5 Ph6 pd5", kD6, 8'851},
      {"Pa5 Pc4 Pf6 pb4", kC3, 7'680},
  };
  for (const auto& [pawns, target, code] : kCases) {
    // A target on the sixth rank was crossed by a black pawn, so White is to move.
    const Side mover = RankOf(target) == kRank6 ? kWhite : kBlack;
    const auto men = PositionOf(std::string("Ka1 ka8 ") + pawns).bitboards;
    const Frame frame{men[mover], men[Opponent(mover)], mover, target};
    EXPECT_EQ(PawnEnPassantIndex(frame).value().value, code) << pawns;
  }
}

// The range is all that the index function can give, while the entry count may stop short of it,
// at the last position that can occur.
TEST(TableCatalogue, HasTheNamesFlagsRangesAndCounts) {
  IndexTablesInit();
  const auto rows = ReadTable("tablebase-counts.tsv");
  ASSERT_EQ(rows.size(), kTableCount);
  for (const auto& row : rows) {
    const int number = std::stoi(row[0]);
    const TableDescriptor& table = TableDescriptorTable[number];
    EXPECT_EQ(table.name, row[1]);
    EXPECT_EQ(table.flags, std::stoi(row[2])) << row[1];
    for (const TableSide side : {kFirstListed, kSecondListed}) {
      const TableIndexFunction& function = TableIndexFunctionOf(number, StoredSide(table, side));
      EXPECT_EQ(function.ordinary.size + function.enpassant.size, std::stoull(row[3 + side]))
          << row[1];
      EXPECT_EQ(table.entry_count[side], std::stoull(row[5 + side])) << row[1];
    }
  }
}

// The numbering run backwards, from an index to the men.

// Takes the least significant digit off the number.
std::uint64_t TakeDigit(std::uint64_t& number, std::uint64_t range) {
  // The quotient is worked out before the exchange and the remainder is taken from the old number:
  // 92 with a range of 14 returns 8 and leaves 6.
  return std::exchange(number, number / range) % range;
}

// Finds the set of men with this number among all sets of that size on the open squares. The scan
// must run from the highest square down, taking each square whose binomial still fits. Two men
// with value 7: open square 4 is worth 6, which leaves 1 for open square 1. Value 0 gives the
// lowest squares.
Bitboard MenAt(std::uint64_t value, int count, Bitboard open) {
  Bitboard men = 0;
  for (const Square square : SquareScan<kWhite>{open}) {
    const std::uint64_t worth = binomial[count][PopCount(open & (Bit(square) - 1))];
    if (count == 0 || worth > value) continue;
    men |= Bit(square);
    value -= worth;
    --count;
  }
  return men;
}

Bitboard TakeMen(std::uint64_t& number, int count, Bitboard open) {
  return MenAt(TakeDigit(number, binomial[count][PopCount(open)]), count, open);
}

void PlaceGroup(Frame& frame, const Group& group, std::uint64_t number) {
  const auto& [symmetry, owner, units] = group.men;
  const KingPairs& pairs = KingPairsOf(symmetry);
  // The offsets rise with the pair, so the last one that is not above the number belongs to its
  // king pair. The first offset is 0, which ends the loop.
  int pair = pairs.count - 1;
  while (group.offsets[pair] > number) --pair;
  number -= group.offsets[pair];
  int kings = kSquareCount * kSquareCount - 1;
  while (pairs.number[kings / kSquareCount][kings % kSquareCount] != pair) --kings;
  const Square mover_king = kings / kSquareCount, other_king = kings % kSquareCount;

  // A group with pawns is numbered as if its mover played up the board, so for Black its men are
  // turned over. Swapping the bytes swaps the ranks: e2 becomes e7. The open squares are still
  // worked out from the kings as numbered, before the turn.
  const bool flipped = frame.plays_as == kBlack && std::ranges::count(units, kPawn, &Unit::piece);
  const auto upright = [=](Bitboard set) { return flipped ? __builtin_bswap64(set) : set; };
  frame.mover[kKing] = upright(Bit(mover_king));
  frame.other[kKing] = upright(Bit(other_king));
  // The last unit holds the least significant digit, so it comes off first.
  for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
    (owner == Owner::kMover ? frame.mover : frame.other)[unit->piece] = upright(
        TakeMen(number, unit->count, OpenSquares(owner, unit->piece, mover_king, other_king)));
  }
}

void PlaceEnPassantPawns(Frame& frame, std::uint64_t& number, int movers, int others) {
  // Codes 0 to 6 capture towards the a-file from files b to h, and 7 to 13 towards the h-file from
  // files a to g. Code 10 is a capturer on the d-file and an advanced pawn on the e-file.
  const int code = int(TakeDigit(number, kCaptureCodes));
  const Square capturer =
      Relative(frame.plays_as, SquareAt(code < 7 ? code + 1 : code - 7, kRank5));
  const Square advanced = code < 7 ? capturer - 1 : capturer + 1;
  // Must be set before DoubleStepTrail reads the frame.
  frame.enpassant = advanced + Forward(frame.plays_as);
  const Bitboard open = kPawnSquares & ~(Bit(capturer) | Bit(advanced) | DoubleStepTrail(frame));
  // The mover's other pawns come off the number before the opponent's, whose open squares depend
  // on them.
  frame.mover[kPawn] = Bit(capturer) | TakeMen(number, movers - 1, open);
  frame.other[kPawn] = Bit(advanced) | TakeMen(number, others - 1, open & ~frame.mover[kPawn]);
}

Bitboard AllMen(const Frame& frame) {
  Bitboard men = 0;
  for (int piece = kPawn; piece <= kKing; ++piece) men |= frame.mover[piece] | frame.other[piece];
  return men;
}

// Whether the men of the index have a square each, leave a double step's trail empty, and give no
// check to the side that is not to move.
bool IsPossible(int table, TableSide side, std::uint64_t number) {
  const TableIndexFunction& function = TableIndexFunctionOf(table, side);
  const std::string_view name = TableDescriptorTable[table].name;
  const auto counts = ParseTableName(name);
  const int mover_pawns = counts[side][kPawn];
  const bool en_passant = number >= function.ordinary.size;
  const Section& section = en_passant ? function.enpassant : function.ordinary;

  Frame frame{.plays_as = side == kFirstListed ? kWhite : kBlack};
  if (en_passant) {
    number -= function.ordinary.size;
    PlaceEnPassantPawns(frame, number, mover_pawns, counts[1 - side][kPawn]);
  }
  const Bitboard trail = en_passant ? DoubleStepTrail(frame) : 0;
  // The table's name has one letter for each man. An en passant kpkp needs 4 + 2 = 6 squares, and
  // any two men on one square, or a man on the trail, bring the count at the end below that.
  const int squares_needed = int(name.size()) + PopCount(trail);

  // The range of a digit depends on how many men are placed before it, so the ranges are worked
  // out first, going back from the last unit placed. In kqkr three men precede the last one, which
  // leaves 64 - 3 = 61 squares. Pawns are numbered past the mover's pawns only, not past the kings
  // or pieces, so some indices put two men on one square.
  ByPiece<std::uint64_t> digits{};
  int taken = squares_needed;
  for (auto unit = section.placing_order.rbegin(); unit != section.placing_order.rend(); ++unit) {
    taken -= unit->count;
    digits[unit->piece] =
        binomial[unit->count][unit->piece == kPawn ? 48 - mover_pawns : 64 - taken];
  }
  // The digits are stacked in an order of their own, not necessarily the one in which the units
  // are placed.
  for (auto unit = section.digit_order.rbegin(); unit != section.digit_order.rend(); ++unit) {
    digits[unit->piece] = TakeDigit(number, digits[unit->piece]);
  }
  PlaceGroup(frame, *section.group, number);
  // Each unit is numbered among the squares left by those before it, so this order has to be kept.
  for (const auto [piece, count] : section.placing_order) {
    const Bitboard open =
        piece == kPawn ? kPawnSquares & ~frame.mover[kPawn] : ~(AllMen(frame) | trail);
    frame.other[piece] = MenAt(digits[piece], count, open);
  }

  // Only the mover's men are put in, as they alone can give the forbidden check. The others still
  // block lines through the occupied squares passed below.
  Position position;
  position.bitboards[frame.plays_as] = frame.mover;
  return PopCount(AllMen(frame) | trail) == squares_needed &&
         !AttackersOf(position, LowBit(frame.other[kKing]), frame.plays_as, AllMen(frame));
}

TEST(TableCatalogue, EndsEverySideWithItsLastPossiblePosition) {
  IndexTablesInit();
  for (int number = 1; number <= kTableCount; ++number) {
    const TableDescriptor& table = TableDescriptorTable[number];
    for (const TableSide side : {kFirstListed, kSecondListed}) {
      const TableIndexFunction& function = TableIndexFunctionOf(number, StoredSide(table, side));
      // Starts from the whole range and steps down past impossible indices, so the count ends one
      // above the last possible one. The search uses the function's own side, since StoredSide may
      // choose another than the one asked for.
      std::uint64_t count = function.ordinary.size + function.enpassant.size;
      while (!IsPossible(number, function.side, count - 1)) --count;
      EXPECT_EQ(table.entry_count[side], count) << table.name << " side " << side;
    }
  }
}

}  // namespace

namespace {

// With pawns the mover's king is kept to files a to d, which gives 1,806 pairs, the last numbered
// 1805. Without pawns it is kept to the triangle a1, d1, d4.
TEST(IndexFrame, NumbersTheKingPairsAndTheirBlocks) {
  IndexTablesInit();
  const KingPairs& pawnless = KingPairsOf(Symmetry::kPawnless);
  const KingPairs& pawns = KingPairsOf(Symmetry::kPawns);
  const struct {
    Square mover, other;
    int without_pawns, with_pawns;
  } kPairs[] = {
      {kA1, kC1, 0, 0},
      {kA1, kD1, 1, 1},
      {kA1, kE1, 2, 2},
      {kB1, kD1, 33, 60},  // a king in the corner has 60 others, one beside it 58
      {kD8, kH8, kNoKingPair, 1805},
      {kA1, kB2, kNoKingPair, kNoKingPair},
      {kE1, kA1, kNoKingPair, kNoKingPair},
  };
  for (const auto& [mover, other, without_pawns, with_pawns] : kPairs) {
    EXPECT_EQ(pawnless.number[mover][other], without_pawns)
        << SquareText(mover) << SquareText(other);
    EXPECT_EQ(pawns.number[mover][other], with_pawns) << SquareText(mover) << SquareText(other);
  }
  // On the long diagonal the other king is kept to one side of it as well. For a1 that leaves 36
  // squares less a1, b1 and b2, so 33, and b1 starts at 33. Off the diagonal all squares count: 33
  // + 58 = 91 for c1.
  const Square kRowStarts[] = {kA1, kB1, kC1, kD1, kB2, kC2, kD2, kC3, kD3, kD4};
  const int kFirstNumbers[] = {0, 33, 91, 149, 207, 237, 292, 347, 377, 432};
  for (int row = 0; row < 10; ++row) {
    const auto& numbers = pawnless.number[kRowStarts[row]];
    EXPECT_EQ(*std::ranges::find_if(numbers, [](int n) { return n != kNoKingPair; }),
              kFirstNumbers[row]);
  }
  EXPECT_EQ(pawnless.number[kD4][kH8], 461);
  EXPECT_EQ(pawnless.number[kB2][kE1], 208);
  EXPECT_EQ(pawnless.number[kB2][kA5], kNoKingPair);  // a position stored in its reflection

  // These first pairs have both kings on the first rank. A queen has 64 squares less the two kings
  // and the five others beside the enemy king, where she would give check: 57. A pawn loses none
  // of its 48.
  const Group& queen = GroupOf({Symmetry::kPawnless, Owner::kMover, {{kQueen, 1}}});
  const Group& pawn = GroupOf({Symmetry::kPawns, Owner::kMover, {{kPawn, 1}}});
  EXPECT_THAT(std::vector(queen.offsets.get(), queen.offsets.get() + 5),
              testing::ElementsAre(0, 57, 114, 171, 228));
  EXPECT_THAT(std::vector(pawn.offsets.get(), pawn.offsets.get() + 5),
              testing::ElementsAre(0, 48, 96, 144, 192));
}

// The positions with an en passant square follow all the others.
TEST(TableIndex, PutsTheEnPassantPositionsLast) {
  IndexTablesInit();
  // The factors show the digits. 1,081 is two pawns on the 47 squares left by one, and 2,820 is 47
  // for a pawn times 60 for a knight. An en passant pair of pawns and its trail take four squares,
  // so one more pawn has 44, and 14 * 44 = 616. The ull keeps a product of about five thousand
  // million from overflowing an int.
  const struct {
    const char* table;
    TableSide side;
    std::uint64_t others, en_passant;
  } kSections[] = {
      {"kpkp", k1st, 3'838'208, 25'284},
      {"kppkp", k1st, 1'806'671 * 46, 1'112'496},
      {"kppkp", k2nd, 81'664 * 1'081, 1'112'496},
      {"knpkp", k2nd, 81'664 * 2'820, 1'466'472},
      {"kppkpp", k1st, 1'869'904'485, 1806 * 26'488},
      {"knpkpp", k1st, 4'648'581ull * 1'081, 102'748 * 616},
      {"kbnpkp", k1st, 12'894'590'342, 12'979'462'318 - 12'894'590'342},
      {"kbnpkp", k2nd, 13'587'256'320, 1806 * 3'306 * 14},
      {"kpk", k1st, 81'664, 0},
      {"kppkn", k1st, 108'400'260, 0},
  };
  for (const auto& [table, side, others, en_passant] : kSections) {
    const TableIndexFunction& function = TableIndexFunctionOf(TableNumber(table), side);
    EXPECT_EQ(function.ordinary.size, others) << table << " side " << side;
    EXPECT_EQ(function.enpassant.size, en_passant) << table << " side " << side;
  }
}

}  // namespace
