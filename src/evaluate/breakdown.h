// The evaluation of a position, term by term.
#pragma once

#include "common/position.h"
#include "common/score.h"

// Every number is from White's point of view, also what Black's men contribute.
struct ScoreBreakdown {
  int total = 0;
  int phase = 0;
  Phased material;
  BySide<Phased> pawns, passed_pawns, knights, bishops, rooks, queens, kings, development;
  int pawn_races = 0;  // endgame only
  int blended = 0;     // the sum of the terms, before the drawish endings and the 50-move rule
};

// By the composition that the search scores with. Not while a search runs.
ScoreBreakdown BreakDownScore(const Board& board);

constexpr int kFullPhase = 62;  // the piece points of both full sets

constexpr int Blend(Phased score, int phase) {
  return (score.mg * phase + score.eg * (kFullPhase - phase)) / kFullPhase;
}
