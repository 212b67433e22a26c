#include "search/quiescence.h"

#include "board/draw.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_table.h"
#include "search/lines.h"
#include "search/move_selection.h"
#include "search/poll.h"

namespace {

// The window of a node, and the best score so far.
struct Window {
  int alpha, beta, best;
};

// Makes the move, has `answer` score it and takes it back. True when the node is finished: stopped,
// or cut off by what is now window.best.
template <Side side, typename Answer>
bool TryMove(SmpBlock& block, int ply, MoveWord move, Window& window, Answer answer) {
  block.current_move[ply] = move;
  ApplyMove<side>(block, ply, move);
  if (ChangesPawns(move)) PrefetchPawnEntry(block.board_state);
  ++block.node_count;
  window.best = std::max(window.best, answer(block, window, ply));
  RevertMove(block, ply);
  return window.best >= window.beta || Stopped(block);
}

// A stopped search leaves no line: what its moves left behind is unfinished.
int Conclude(SmpBlock& block, int ply, const Window& window) {
  if (Stopped(block)) return 0;
  if (window.best > window.alpha && window.best < window.beta) ReportBestLine(block, ply);
  return window.best;
}

// An illegal move needs no test here: the answer takes the king.
template <Side side>
int AnswerByCaptures(SmpBlock& block, const Window& window, int ply) {
  return -CaptureSearch<Opponent(side), Checks::kNo>(block, -window.beta, -window.best, ply + 1);
}

// There is no standing pat in check.
template <Side side>
int InCheckCaptureSearch(SmpBlock& block, int alpha, int beta, int ply) {
  if (ply >= kMaxPly) return beta;
  if (RepetitionInSearch(block, ply, side) != RuleDraw::kNone) {
    return ReportDraw(block, ply, side, beta);
  }
  const std::span evasions(ListStart(block, ply), ListEvasions<side>(block, ply));
  if (evasions.empty()) return ReportNoMoves(block, ply, MatedAt(ply), alpha, beta);

  Window window = {alpha, beta, alpha};
  for (const MoveWord move : evasions) {
    if (TryMove<side>(block, ply, move, window, AnswerByCaptures<side>)) break;
  }
  return Conclude(block, ply, window);
}

template <Side side>
int AnswerChecksInFull(SmpBlock& block, const Window& window, int ply) {
  if (InCheck(block.board_state, side)) return window.best;
  if (!InCheck(block.board_state, Opponent(side)))
    return AnswerByCaptures<side>(block, window, ply);
  ++block.counters.quiescence_check_count;
  return -InCheckCaptureSearch<Opponent(side)>(block, -window.beta, -window.best, ply + 1);
}

// A side with next to no pieces tries even its losing captures: they may leave a won pawn ending.
template <Side side>
bool IsWorthTrying(const Position& position, MoveWord capture) {
  return PiecePoints(position, side) <= piece_weights[Captured(capture)] ||
         IsGoodCapture<side>(position, capture);
}

template <Side side>
void TryQuietChecks(SmpBlock& block, int ply, Window& window) {
  MoveWord* const start = ListStart(block, ply);
  MoveWord* const end = GenCheckingMoves<side>(block.board_state, start);
  EndList(block, ply, end);
  for (const MoveWord move : std::span(start, end)) {
    if (!ExchangeOfMoveIsAtLeast(block.board_state, move, side, 0)) continue;
    if (TryMove<side>(block, ply, move, window, AnswerChecksInFull<side>)) return;
  }
}

// The moves of a node whose stand-pat score has not cut it off. Never inlined: most nodes of the
// quiescence search stand pat, and then have no use for the registers that this part needs saved.
template <Side side, Checks checks>
[[gnu::noinline]] int SearchCaptures(SmpBlock& block, int alpha, int beta, int ply, int stand_pat) {
  const Position& position = block.board_state;
  MoveWord* const start = ListStart(block, ply);
  const std::span captures(start, GenCaptures<side>(position, block.ply_state[ply], start));
  const auto takes_king = [](MoveWord move) { return Captured(move) == kKing; };
  if (checks == Checks::kNo && std::ranges::any_of(captures, takes_king)) return beta;
  if (checks == Checks::kNo && captures.empty() && stand_pat <= alpha) return stand_pat;
  EndList(block, ply, start + captures.size());
  SortMoves(start, int(captures.size()), CaptureOrderKey);

  Window window = {alpha, beta, std::max(alpha, stand_pat)};
  if (stand_pat > alpha) EndLine(block.ply_variation[ply], ply, LineEnd::kSearched);
  constexpr auto answer =
      checks == Checks::kYes ? AnswerChecksInFull<side> : AnswerByCaptures<side>;
  for (const MoveWord move : captures) {
    if (!IsWorthTrying<side>(position, move)) continue;
    if (TryMove<side>(block, ply, move, window, answer)) return Stopped(block) ? 0 : window.best;
  }
  if (checks == Checks::kYes) TryQuietChecks<side>(block, ply, window);
  return Conclude(block, ply, window);
}

}  // namespace

template <Side side, Checks checks>
int CaptureSearch(SmpBlock& block, int alpha, int beta, int ply) {
  if (ply >= kMaxPly) return beta;
  PollWhenDue(block.owner_thread, ply);
  if (checks == Checks::kYes && RepetitionInSearch(block, ply, side) != RuleDraw::kNone) {
    return ReportDraw(block, ply, side, beta);
  }
  const int stand_pat = ScorePosition<side>(block, ply, alpha, beta);
  if (stand_pat >= beta) return stand_pat;
  return SearchCaptures<side, checks>(block, alpha, beta, ply, stand_pat);
}

template int CaptureSearch<kWhite, Checks::kNo>(SmpBlock&, int, int, int);
template int CaptureSearch<kBlack, Checks::kNo>(SmpBlock&, int, int, int);
template int CaptureSearch<kWhite, Checks::kYes>(SmpBlock&, int, int, int);
template int CaptureSearch<kBlack, Checks::kYes>(SmpBlock&, int, int, int);
