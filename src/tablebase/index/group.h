// The leading digit of an index: the two kings together with a group of up to three men.
//
// No man of the mover can be giving check from right beside the other king, nor with a knight, so
// those squares are not counted. How many are left depends on the kings, and each king pair
// therefore has a block of its own size.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tablebase/index/digit.h"
#include "tablebase/index/frame.h"

enum class Owner { kMover, kOther };

struct GroupMen {
  Symmetry symmetry;
  Owner owner;
  std::vector<Unit> units;  // the most significant first

  auto operator<=>(const GroupMen&) const = default;
};

struct Group {
  GroupMen men;
  std::unique_ptr<std::uint32_t[]> offsets;  // by king pair: where its block begins
  std::uint32_t total = 0;
};

// Tables with the same group share it. It is built when first asked for, by the main thread.
const Group& GroupOf(const GroupMen& men);

// Where a man of the group may stand, on a board that the mover plays up.
Bitboard OpenSquares(Owner owner, Piece piece, Square mover_king, Square other_king);

// Nothing if the kings touch, or a man stands where it may not.
std::optional<Digit> PieceGroupIndex(const Group& group, const Frame& frame);
