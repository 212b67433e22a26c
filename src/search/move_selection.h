// A node's moves one at a time, generated only when the earlier ones have failed to cut off: the
// table move, captures that do not lose, two killers, losing captures, and the rest.
#pragma once

#include "board/exchange.h"
#include "board/legality.h"
#include "common/block.h"

// Whether a move from the hash table or a killer slot is pseudo-legal here. It is known to have
// been so in some position.
template <Side side>
bool MoveFitsPosition(const Position& position, const PlyState& state, MoveWord move) {
  const Square from = From(move), to = To(move);
  if (!Moved(move) || Captured(move) == kKing ||
      position.board[from] != CodeOf(side, Moved(move))) {
    return false;
  }
  if (IsCastling(move)) {
    const Castling castling = CastlingOf(side, move);
    return move == CastlingMove(castling) && CanCastle<side>(position, state, castling);
  }
  if (Moved(move) == kPawn) {
    if (Sign(side) * (to - from) < 0) return false;
    if (Captured(move) == kPawn && to == state.enpassant) return true;
  }
  return position.board[to] == CodeOf(Opponent(side), Captured(move)) &&
         !(squares_between[from][to] & Occupied(position));
}

// The most valuable victim first, and among those the least valuable attacker. By pair of men
// (MenOf).
inline constexpr auto kCaptureOrderKeys = [] {
  std::array<int, kMenPairs> keys{};
  for (int men = 0; men < kMenPairs; ++men) {
    const Piece moved = MovedOfMen(men), captured = CapturedOfMen(men);
    if (moved <= kKing && captured <= kKing) {
      keys[men] = exchange_values[captured] * 128 - exchange_values[moved];
    }
  }
  return keys;
}();

constexpr int CaptureOrderKey(MoveWord move) { return kCaptureOrderKeys[MenOf(move)]; }

// The highest key first; equal keys keep their order.
template <typename KeyOf>
void SortMoves(MoveWord* moves, int count, KeyOf key_of) {
  if (count < 2) return;
  std::array<int, kMaxMoves> capture_order_keys;
  for (int next = 0; next < count; ++next) {
    const MoveWord move = moves[next];
    const int key = key_of(move);
    int place = next;
    for (; place > 0 && capture_order_keys[place - 1] < key; --place) {
      capture_order_keys[place] = capture_order_keys[place - 1];
      moves[place] = moves[place - 1];
    }
    capture_order_keys[place] = key;
    moves[place] = move;
  }
}

template <Side side>
bool IsGoodCapture(const Position& position, MoveWord move) {
  return TakesEqualOrMore(move) || ExchangeOfMoveIsAtLeast(position, move, side, 0);
}

// Where the moves of this ply are written.
inline MoveWord* ListStart(SmpBlock& block, int ply) {
  return block.move_stack.data() + block.move_list_end[ply - 1];
}

inline void EndList(SmpBlock& block, int ply, const MoveWord* end) {
  block.move_list_end[ply] = int(end - block.move_stack.data());
}

// Writes the ply's list of evasions, those that lose material last, and returns its end.
template <Side side>
MoveWord* ListEvasions(SmpBlock& block, int ply) {
  const Position& position = block.board_state;
  MoveWord* const start = ListStart(block, ply);
  MoveWord* const end = GenEvasions<side>(position, block.ply_state[ply], start);
  SortMoves(start, int(end - start), [&](MoveWord move) {
    const bool cannot_lose = TakesEqualOrMore(move) || Moved(move) == kKing;
    const int exchange = cannot_lose ? 0 : ExchangeValueOfMove(position, move, side);
    return exchange < 0 ? exchange : CaptureOrderKey(move);
  });
  EndList(block, ply, end);
  return end;
}

struct SelectedMove {
  MoveWord move = kNoMove;  // when there are no more
  bool is_late = false;     // neither table move, good capture, killer nor evasion
};

inline void BeginSelection(SmpBlock& block, int ply) {
  block.next_status[ply].phase = Phase::kTableMove;
  block.move_list_end[ply] = block.move_list_end[ply - 1];
}

namespace selection {

template <Side side>
void ListCaptures(SmpBlock& block, int ply) {
  MoveWord* const start = ListStart(block, ply);
  MoveWord* const end = GenCaptures<side>(block.board_state, block.ply_state[ply], start);
  SortMoves(start, int(end - start), CaptureOrderKey);
  EndList(block, ply, end);
  NextStatus& status = block.next_status[ply];
  status.scan_position = status.losing_captures_end = block.move_list_end[ply - 1];
}

// Losing captures are gathered at the start of the list, for later.
template <Side side>
MoveWord NextGoodCapture(SmpBlock& block, int ply) {
  NextStatus& status = block.next_status[ply];
  for (int scan = status.scan_position, end = block.move_list_end[ply]; scan < end;) {
    const MoveWord move = block.move_stack[scan++];
    if (move == block.table_move[ply]) continue;
    status.scan_position = scan;
    if (IsGoodCapture<side>(block.board_state, move)) return move;
    block.move_stack[status.losing_captures_end++] = move;
  }
  return kNoMove;
}

template <Side side>
void ListQuietMoves(SmpBlock& block, int ply) {
  NextStatus& status = block.next_status[ply];
  EndList(block, ply,
          GenQuietMoves<side>(block.board_state, block.ply_state[ply],
                              &block.move_stack[status.losing_captures_end]));
  status.scan_position = block.move_list_end[ply - 1];
}

// The next move of the list that has not been tried in an earlier phase.
inline MoveWord NextRemaining(SmpBlock& block, int ply) {
  NextStatus& status = block.next_status[ply];
  for (int scan = status.scan_position, end = block.move_list_end[ply]; scan < end;) {
    const MoveWord move = block.move_stack[scan++];
    if (move == block.table_move[ply] || move == status.killers[0] || move == status.killers[1]) {
      continue;
    }
    status.scan_position = scan;
    return move;
  }
  return kNoMove;
}

}  // namespace selection

// Pseudo-legal moves, for a side that is not in check.
template <Side side>
SelectedMove SelectMove(SmpBlock& block, int ply) {
  using namespace selection;
  NextStatus& status = block.next_status[ply];
  if (status.phase == Phase::kRemaining) return {NextRemaining(block, ply), true};

  const MoveWord table_move = block.table_move[ply];
  const auto fits = [&](MoveWord move) {
    return MoveFitsPosition<side>(block.board_state, block.ply_state[ply], move);
  };
  if (status.phase == Phase::kTableMove) {
    status.phase = Phase::kGenerateCaptures;
    if (fits(table_move)) return {table_move};
  }
  if (status.phase == Phase::kGenerateCaptures) {
    status.phase = Phase::kGoodCaptures;
    ListCaptures<side>(block, ply);
  }
  if (status.phase == Phase::kGoodCaptures) {
    if (const MoveWord move = NextGoodCapture<side>(block, ply)) return {move};
    status.phase = Phase::kKillerTwo;
    status.killers = block.killer_moves[ply];
    if (status.killers[0] != table_move && fits(status.killers[0])) return {status.killers[0]};
  }
  if (status.phase == Phase::kKillerTwo) {
    status.phase = Phase::kGenerateQuietMoves;
    if (status.killers[1] != table_move && fits(status.killers[1])) return {status.killers[1]};
  }
  status.phase = Phase::kRemaining;
  ListQuietMoves<side>(block, ply);
  return {NextRemaining(block, ply), true};
}

// Legal moves, for a side that is in check.
template <Side side>
SelectedMove SelectEvasion(SmpBlock& block, int ply) {
  NextStatus& status = block.next_status[ply];
  if (status.phase == Phase::kTableMove) {
    status.phase = Phase::kGenerateEvasions;
    const MoveWord move = block.table_move[ply];
    if (MoveFitsPosition<side>(block.board_state, block.ply_state[ply], move) &&
        LeavesKingSafe(block.board_state, move, side)) {
      return {move};
    }
  }
  if (status.phase == Phase::kGenerateEvasions) {
    status.phase = Phase::kRemaining;
    status.killers = {};
    status.scan_position = block.move_list_end[ply - 1];
    ListEvasions<side>(block, ply);
  }
  return {selection::NextRemaining(block, ply)};
}

template <Side side>
SelectedMove SelectMoveOrEvasion(SmpBlock& block, int ply) {
  return block.king_in_check[ply] ? SelectEvasion<side>(block, ply) : SelectMove<side>(block, ply);
}

inline void RecordKiller(SmpBlock& block, int ply, MoveWord move) {
  auto& killers = block.killer_moves[ply];
  if (!ChangesMaterial(move) && move != killers[0]) killers = {move, killers[0]};
}
