// The pawn terms. Each is for one side, from that side's point of view.
#pragma once

#include "board/masks.h"
#include "common/block.h"

// Where another pawn stands next to this one, level with it or a rank away.
inline constexpr auto adjacent_pawn_mask = Tabulate<kSquareCount>(
    [](Square pawn) { return king_attacks[pawn] & ~file_mask[FileOf(pawn)]; });

// Looks at nothing but the pawns, so that the result can be kept by the pawn key. Also fills the
// side's files and shelters in the entry.
template <Side side>
Phased ScorePawnStructure(const Position& position, PawnHashEntry& entry);

template <Side side>
Phased ScorePassedPawns(const Position& position, const PawnHashEntry& entry, Side to_move);

// For White, and for the endgame only: a pawn that no piece is left to stop.
int ScorePawnRaces(const Position& position, const PawnHashEntry& entry, Side to_move);
