// How principal variations travel to the root: a node at ply p reports its line, with the move that
// led to the node in front, into ply_variation[p - 1].
#pragma once

#include "board/last_search.h"
#include "search/state.h"

// Leaves the line without moves from this ply on.
inline void EndLine(Variation& line, int ply, LineEnd end_kind) {
  line.pathl = ply;
  line.end_kind = end_kind;
  line.found_depth = search_state.deepening_depth;
}

// The line ends at this node.
inline void ReportLineEnd(SmpBlock& block, int ply, LineEnd end_kind = LineEnd::kSearched) {
  Variation& line = block.ply_variation[ply - 1];
  line.moves[ply - 1] = block.current_move[ply - 1];
  EndLine(line, ply, end_kind);
}

// The line goes on as ply_variation[ply] has it.
inline void ReportBestLine(SmpBlock& block, int ply) {
  block.ply_variation[ply - 1] = block.ply_variation[ply];
  block.ply_variation[ply - 1].moves[ply - 1] = block.current_move[ply - 1];
}

// A node that is a draw by rule.
inline int ReportDraw(SmpBlock& block, int ply, Side side, int beta) {
  if (last_search.draw_value[side] < beta) ReportLineEnd(block, ply);
  return last_search.draw_value[side];
}

// A node without a legal move.
inline int ReportNoMoves(SmpBlock& block, int ply, int score, int alpha, int beta) {
  if (score >= alpha && score < beta) ReportLineEnd(block, ply);
  return score;
}
