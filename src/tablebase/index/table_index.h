// Where in a table's files a position's value lies. The files fix every detail of this numbering.
//
// One rule serves all the tables. The kings and the mover's men make the leading digit; each kind
// of the other side's men adds a digit, counted on the squares that are still open. Positions with
// an en passant square follow all the others, in a section of their own.
#pragma once

#include <optional>
#include <vector>

#include "tablebase/index/group.h"

struct Section {
  const Group* group = nullptr;
  std::vector<Unit> placing_order;  // the other side's men: each is counted around those before it
  std::vector<Unit> digit_order;    // the same men, the most significant first
  std::uint64_t size = 0;
};

// The rule as it applies to one side of one table.
struct TableIndexFunction {
  TableSide side = kFirstListed;
  Section ordinary;
  Section enpassant;  // of size 0 unless both sides have pawns
};

// Before the first TableIndexFunctionOf, on the main thread. Later calls do nothing.
void IndexTablesInit();

const TableIndexFunction& TableIndexFunctionOf(int table, TableSide side);

// The index of a position that has the table's men, with `mover` as the function's side. Nothing
// if it has none: the kings touch, the mover gives a contact check, a pawn is on an end rank, or
// the men belie the en passant square.
std::optional<std::uint64_t> TableIndex(const TableIndexFunction& function,
                                        const Position& position, Square enpassant, Side mover);
