#include "search/iteration.h"

#include <utility>

#include "board/last_search.h"
#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "evaluate/search_terms.h"
#include "search/host.h"
#include "search/poll.h"
#include "search/report.h"
#include "search/root.h"
#include "search/scope.h"
#include "search/settings.h"
#include "search/split.h"

namespace {

constexpr int kLastIteration = 60;
constexpr int kAspirationMargin = 16;
constexpr int kLastUntrustedDepth = 3;  // no mate and no table ends a search before this is done
constexpr int kLastMoveInBook = 6;
constexpr Centiseconds kShortestTimed = 10;

Board RootBoard() { return BoardAt(root_block, 1, game_state.own_side); }

bool Aborted() { return search_abort || search_state.time_abort; }

void BeginSearch(const SearchRequest& request) {
  const Side side = request.side;
  game_state.own_side = side;
  last_search.draw_value[side] = search_terms.engine_draw_value;
  last_search.draw_value[Opponent(side)] = -last_search.draw_value[side];
  root_block.ply_state[1] = root_block.ply_state[0];
  root_block.node_count = 0;
  root_block.counters = {};
  split_statistics = {};
  search_abort = search_state.time_abort = false;
  search_state.book_move_chosen = false;
  search_state.best_move_depth = search_state.deepening_depth = 0;
  if (!std::exchange(search_state.resume_move_clock, false))
    search_state.search_clock_start = ClockCentiseconds();
  // The book's search is part of the move that asked the book.
  if (request.kind != SearchKind::kBook)
    search_state.move_clock_start = search_state.search_clock_start;
  LimitMoveTime(request.purpose);
  RestartStatusSchedule();
  BeginPolling();
}

// The book may have searched its own moves. Input that ended that search ends this one too; its
// time running out does not.
bool TakeBookMove(const SearchRequest& request) {
  if (!request.book_may_answer || last_search.moves_since_book > kLastMoveInBook) return false;
  const std::optional<Variation> line = ProbeBook(request);
  if (!line) {
    if (search_state.time_abort) search_abort = search_state.time_abort = false;
    search_state.deepening_depth = 0;
    LimitMoveTime(request.purpose);
    return false;
  }
  search_state.book_move_chosen = true;
  root_block.ply_variation[0] = *line;
  if (request.kind == SearchKind::kAnalysis)
    ServerCommentary(Comment::kBookMove,
                     {.side = game_state.own_side, .text = search_state.commentary_text});
  return true;
}

// The tables would call every drawing move equal; without them the search looks for a way to win.
void ChooseTablebaseUse() {
  const bool swindle =
      root_moves.swindle_active && search_settings.swindle_mode && !AskedFor(SearchKind::kGuess);
  search_state.search_tablebase_men = swindle ? 0 : search_settings.tablebase_max_men;
  if (swindle && search_settings.tablebase_max_men)
    EmitMessage(kShowGeneral, "Drawn at root, trying for swindle.\n");
}

int ScoreWithoutMoves() {
  EmptyVariation(root_block.ply_variation[0]);
  EmitMessage(kShowChanges | kShowVariation,
              "              depth   time  score   variation\n"
              "                                    (no moves)\n");
  root_block.node_count = 1;
  return InCheck(root_block.board_state, game_state.own_side)
             ? kMatedAtRoot
             : last_search.draw_value[game_state.own_side];
}

// The one move that was asked for is the first, and the rest are passed over.
void PutOnlyMoveFirst() {
  const auto entry = std::ranges::find(root_moves.root_entries, search_settings.search_only_move,
                                       &RootEntry::move);
  if (entry == root_moves.root_entries.end()) {
    search_settings.search_only_move = kNoMove;
  } else {
    std::rotate(root_moves.root_entries.begin(), entry, entry + 1);
  }
}

void CentreWindow(int score, int margin) {
  search_state.root_value = search_state.root_alpha = score - margin;
  search_state.root_beta = score + margin;
}

// A line left by the last search saves this one its first iterations.
void ChooseFirstIteration() {
  const bool continued = last_search.previous_variation.found_depth >= 2;
  search_state.deepening_depth =
      continued ? std::min(last_search.previous_variation.found_depth + 1, kLastIteration) : 1;
  search_state.last_iteration_value = continued ? last_search.previous_score : 0;
  CentreWindow(search_state.last_iteration_value, continued ? kAspirationMargin : kMate + 1);
  root_block.ply_variation[0] = last_search.previous_variation;
  EmitMessage(kShowChanges | kShowVariation, "              depth   time  score   variation (%d)\n",
              search_state.deepening_depth);
}

// Puts the best line's moves into the hash table, which may have lost them, to be searched first.
void InstallBestLine() {
  Variation& line = root_block.ply_variation[0];
  Board board = RootBoard();
  int ply = 1;
  for (const MoveWord move : LegalPart(board, line)) {
    TransRefStoreMove(board, move);
    board = AfterMove(board, move);
    ++ply;
  }
  if (ply >= line.pathl) return;
  const MoveWord bogus = line.moves[ply];
  EmitMessage(kShowAlways, "ERROR, not installing bogus pv info at ply=%d\n", ply);
  EmitMessage(kShowAlways, "not installing from=%d  to=%d  piece=%d\n", From(bogus), To(bogus),
              Moved(bogus));
  EmitMessage(kShowAlways, "pathlen=%d\n", line.pathl);
  line.pathl = ply;
}

void TraceIteration() {
  const char* const rule = "==================================\n";
  if (search_settings.trace_level)
    Print("%s=      search iteration %2d       =\n%s", rule, search_state.deepening_depth, rule);
}

// Returns the step to take now, and makes the next one larger.
int GrowStep(int& delta) {
  constexpr int kLargestStep = 1000;
  return std::exchange(delta, 2 * delta <= kLargestStep ? 2 * delta : kNoBound);
}

int WidenAlphaBound(int bound, int& delta) { return std::max(bound - GrowStep(delta), -kMate); }
int WidenBetaBound(int bound, int& delta) { return std::min(bound + GrowStep(delta), kMate); }

// No score lies beyond a mate, so a window that reaches one on the side that failed cannot be
// widened, and a search again would fail as this one did.
bool CanWiden(bool failed_high) {
  return failed_high ? search_state.root_beta < kMate : search_state.root_alpha > -kMate;
}

// Searches until the score lies inside the window. A fail low after a fail high is left at that,
// and so is a fail that no wider window can mend.
int SearchWithAspiration() {
  for (int delta = kAspirationMargin;;) {
    const int value = SearchRootMoves();
    RootEntry& first = root_moves.root_entries[0];
    if (Aborted() ||
        (value < search_state.root_beta && (value > search_state.root_alpha || first.failed_high)))
      return value;
    if (!CanWiden(value >= search_state.root_beta)) return value;
    if (value >= search_state.root_beta) {
      ShowFailHigh(search_state.root_beta, value);
      search_state.root_beta = WidenBetaBound(search_state.root_beta, delta);
      first.failed_high = true;
    } else {
      ShowFailLow(search_state.root_alpha);
      search_state.root_alpha = WidenAlphaBound(search_state.root_alpha, delta);
      first.failed_low = true;
      root_moves.easy_move = false;
    }
    first.nodes = 0;
    first.searched = false;
    search_state.root_value = search_state.root_alpha;
  }
}

void MeasureNodeRate() {
  const Centiseconds elapsed = SearchElapsed();
  search_state.nodes_per_second =
      elapsed > kShortestTimed ? root_block.node_count * kSecond / elapsed : 1'000'000;
}

bool IsSettled(int value) {
  const bool best_mate = value > kMateBand && value >= kMate - 1 - search_state.deepening_depth &&
                         value > last_search.last_mate_score;
  return search_state.deepening_depth > kLastUntrustedDepth &&
         (best_mate || (search_state.search_tablebase_men && !root_moves.deepen_tablebase_root &&
                        RootTablebaseValue(RootBoard())));
}

bool HasReachedALimit() {
  return search_state.deepening_depth == kLastIteration ||
         (search_limits.fixed_search_depth &&
          search_state.deepening_depth >= search_limits.fixed_search_depth) ||
         (search_limits.fixed_search_nodes &&
          std::int64_t(root_block.node_count) >= search_limits.fixed_search_nodes) ||
         (ThinkingOnOwnTime() && SearchElapsed() >= time_limits.target_time);
}

// A search too short to have shown its lines shows its last at the end.
struct PendingLine {
  int value;
  Variation line;
};

void Deepen() {
  std::optional<PendingLine> pv_pending;
  for (int right_in_a_row = 0;; ++search_state.deepening_depth) {
    InstallBestLine();
    TraceIteration();
    PacePolling();
    const int value = SearchWithAspiration();
    if (search_state.root_alpha < search_state.root_value &&
        search_state.root_value < search_state.root_beta)
      search_state.last_iteration_value = search_state.root_value;
    ReviseRootMoves();
    MeasureNodeRate();
    if (Aborted()) break;

    ShowVariation(root_block, Comment::kIteration, value, BestLine());
    pv_pending = {value, BestLine()};
    const bool right = !search_state.solution_moves.empty() && SolvesTest(FirstMove(BestLine()));
    right_in_a_row = right ? right_in_a_row + 1 : 0;
    if (IsSettled(value) || HasReachedALimit() ||
        (right && right_in_a_row >= search_settings.test_exit_count))
      break;
    CentreWindow(value, kAspirationMargin);
  }
  if (pv_pending && !SearchOutputOn()) ShowFinalVariation(pv_pending->value, pv_pending->line);
}

// A search that was stopped before any move had a score plays the most promising one.
void EnsureAMove() {
  Variation& line = root_block.ply_variation[0];
  if (FirstMove(line) == root_moves.root_entries[0].move) return;
  line = {};
  line.moves[1] = root_moves.root_entries[0].move;
  line.pathl = 2;
}

int SearchPosition(const SearchRequest& request) {
  if (request.root_list == RootList::kBuild) PrepareRootMoves(request.side);
  ChooseTablebaseUse();
  root_block.counters = {};
  AgeHashTables();
  if (root_moves.root_entries.empty()) return ScoreWithoutMoves();

  DropUsageAfterEmptyPlan(PlanMoveTime(request.purpose, PlanInputsNow(request.purpose)));
  PutOnlyMoveFirst();
  ChooseFirstIteration();
  StartHelperThreads();
  Deepen();
  ClearStatusLine();
  EnsureAMove();
  if ((!search_abort || search_state.time_abort) && !AskedFor(SearchKind::kGuess)) ShowStatistics();
  return search_state.last_iteration_value;
}

void EndSearch() {
  if (search_settings.stop_idle_helpers && !search_settings.ponder_enabled && helpers_alive > 0) {
    EmitMessage(kShowGeneral, "terminating SMP processes.\n");
    StopHelperThreads();
  }
  search_settings.search_only_move = kNoMove;
  search_state.search_end_time = ClockCentiseconds();
}

}  // namespace

SearchResult IterativeSearch(const SearchRequest& request) {
  const SearchScope scope;
  const bool inside_another = request.kind == SearchKind::kBook;
  if (!inside_another) running_search.asker = request.kind;
  running_search.kind = request.kind;
  running_search.under_way = true;
  BeginSearch(request);
  search_state.last_iteration_value = TakeBookMove(request) ? 0 : SearchPosition(request);
  EndSearch();
  // The asker's kind, not the one it had when the book was asked: the predicted move may have come.
  running_search.kind = running_search.asker.Load();
  running_search.under_way = inside_another;
  return {.move = FirstMove(BestLine()),
          .score = search_state.last_iteration_value,
          .line = BestLine(),
          .commentary = search_state.commentary_text};
}
