#include "tablebase/index/table_index.h"

#include "tablebase/index/en_passant.h"
#include "tablebase/material.h"

namespace {

using Units = std::vector<Unit>;

constexpr int kKings = 2;

// By table number: filled once, the first time tables are looked for, and only read after that.
std::vector<ByTableSide<TableIndexFunction>> index_functions;

// From a table's name to its function

// Queens first and pawns last, as in a name.
Units UnitsOf(const PieceCounts& counts) {
  Units units;
  for (const Piece piece : {kQueen, kRook, kBishop, kKnight, kPawn}) {
    if (counts[piece]) units.push_back({piece, counts[piece]});
  }
  return units;
}

Units WithoutPawns(Units units) {
  std::erase_if(units, [](Unit unit) { return unit.piece == kPawn; });
  return units;
}

int MenIn(const Units& units) {
  int men = 0;
  for (const Unit unit : units) men += unit.count;
  return men;
}

const Group& LeadingGroup(Symmetry symmetry, Owner owner, Units units) {
  std::ranges::stable_sort(units, std::greater{}, &Unit::count);  // a pair outranks a single man
  return GroupOf({symmetry, owner, units});
}

// The orders are a matter of the table's shape, for no better reason than that the files are so.
void OrderOtherMen(Section& section, Units others, int mover_men, Symmetry symmetry) {
  const bool two_against_two = mover_men == 2 && MenIn(others) == 2;
  if (symmetry == Symmetry::kPawns && two_against_two) std::ranges::reverse(others);
  section.digit_order = others;

  if (symmetry == Symmetry::kPawnless) {
    std::ranges::stable_sort(others, {}, &Unit::count);  // a single man before a pair
  } else {
    std::ranges::stable_partition(others, [](Unit unit) { return unit.piece == kPawn; });
  }
  section.placing_order = others;
}

// The number of ways to place the other side's men when so many squares are taken, and so many of
// those by pawns.
std::uint64_t OtherMenRange(const Section& section, int taken, int pawns) {
  std::uint64_t range = 1;
  for (const auto [piece, count] : section.placing_order) {
    const int open = piece == kPawn ? PopCount(kPawnSquares) - pawns : kSquareCount - taken;
    range *= binomial[count][open];
    taken += count;
  }
  return range;
}

Section OrdinarySection(const PieceCounts& mover, const PieceCounts& other) {
  const Symmetry symmetry = mover[kPawn] || other[kPawn] ? Symmetry::kPawns : Symmetry::kPawnless;
  const Units movers = UnitsOf(mover);
  Units others = UnitsOf(other);

  Section section;
  if (movers.empty() && other[kPawn]) {  // a bare king is grouped with the pawns that it faces
    section.group = &LeadingGroup(symmetry, Owner::kOther, {{kPawn, other[kPawn]}});
    others = WithoutPawns(others);
  } else {
    section.group = &LeadingGroup(symmetry, Owner::kMover, movers);
  }
  OrderOtherMen(section, others, MenIn(movers), symmetry);

  const int taken = kKings + MenIn(section.group->men.units);
  section.size = section.group->total * OtherMenRange(section, taken, mover[kPawn]);
  return section;
}

// The pawns of both sides leave their places in the ordinary section, to make one last digit.
Section EnPassantSection(const Section& ordinary, const PieceCounts& mover,
                         const PieceCounts& other) {
  const Units movers = UnitsOf(mover);
  Section section{&LeadingGroup(Symmetry::kPawns, Owner::kMover, WithoutPawns(movers)),
                  WithoutPawns(ordinary.placing_order), WithoutPawns(ordinary.digit_order)};
  const int taken = kKings + kTrailSquares + MenIn(movers) + other[kPawn];
  section.size = section.group->total * OtherMenRange(section, taken, 0) *
                 PawnEnPassantRange(mover[kPawn], other[kPawn]);
  return section;
}

TableIndexFunction FunctionFor(TableSide side, const PieceCounts& mover, const PieceCounts& other) {
  TableIndexFunction function{side, OrdinarySection(mover, other), {}};
  if (mover[kPawn] && other[kPawn]) {
    function.enpassant = EnPassantSection(function.ordinary, mover, other);
  }
  return function;
}

// From a position to its index

// A piece is counted around every man placed so far, but a pawn only around pawns.
Digit OtherMenDigit(const Section& section, const Frame& frame, Bitboard kept_empty) {
  Bitboard taken = frame.mover[kNoPiece] | frame.other[kKing] | frame.other[kPawn] | kept_empty;
  ByPiece<Digit> digits;
  for (const Unit unit : section.placing_order) {
    const Bitboard open = unit.piece == kPawn ? kPawnSquares & ~frame.mover[kPawn] : ~taken;
    digits[unit.piece] = Placement(frame.other[unit.piece], open);
    taken |= frame.other[unit.piece];
  }

  Digit joined;
  for (const Unit unit : section.digit_order) joined = Join(joined, digits[unit.piece]);
  return joined;
}

std::optional<std::uint64_t> OrdinaryIndex(const Section& section, const Frame& frame) {
  const std::optional<Digit> group = PieceGroupIndex(*section.group, frame);
  if (!group) return std::nullopt;
  return Join(*group, OtherMenDigit(section, frame, 0)).value;
}

std::optional<std::uint64_t> EnPassantIndex(const TableIndexFunction& function,
                                            const Frame& frame) {
  const std::optional<Digit> group = PieceGroupIndex(*function.enpassant.group, frame);
  const std::optional<Digit> pawns = PawnEnPassantIndex(frame);
  if (!group || !pawns) return std::nullopt;
  const Digit pieces = OtherMenDigit(function.enpassant, frame, DoubleStepTrail(frame));
  return function.ordinary.size + Join(Join(*group, pieces), *pawns).value;
}

}  // namespace

void IndexTablesInit() {
  if (!index_functions.empty()) return;
  for (const TableDescriptor& table : TableDescriptorTable) {
    const auto [first, second] = ParseTableName(table.name);
    index_functions.push_back(
        {FunctionFor(kFirstListed, first, second), FunctionFor(kSecondListed, second, first)});
  }
}

const TableIndexFunction& TableIndexFunctionOf(int table, TableSide side) {
  return index_functions[table][side];
}

std::optional<std::uint64_t> TableIndex(const TableIndexFunction& function,
                                        const Position& position, Square enpassant, Side mover) {
  if (OfBothSides(position, kPawn) & ~kPawnSquares) return std::nullopt;
  const Symmetry symmetry = function.ordinary.group->men.symmetry;
  const Frame frame = Normalise(position, enpassant, mover, function.side, symmetry);
  return enpassant && function.enpassant.size ? EnPassantIndex(function, frame)
                                              : OrdinaryIndex(function.ordinary, frame);
}
