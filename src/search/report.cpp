/*
 * Turns the state of the search into text for the screen, the chess server and the thinking
 * output. A line of moves is first written into search_state.commentary_text; ReportOf then
 * gathers it with the depth, time, score and nodes, and ServerCommentary passes that report on, so
 * the text has to be set before the report is taken. The status line is overwritten in place, and
 * status_line remembers how much of it has to be wiped. The split tree is described block by
 * block, under SplitLock.
 */
#include "search/report.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <string>

#include "board/last_search.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/limits.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "search/request.h"
#include "search/root_moves.h"
#include "search/settings.h"
#include "search/split.h"

namespace {

constexpr Centiseconds kStatusInterval = 15 * kSecond;

// Keeps the last root move and its number, so that ShowStatusWhenDue can print the status again
// while that move is still being searched.
struct StatusLine {
  Shared<Centiseconds> next_status_time;

  // The width of the status line still on the screen, 0 when there is none; under print_lock.
  std::size_t status_width = 0;

  // The root move begun last; under print_lock.
  std::string root_progress_text;
  std::string root_move_san;
};
StatusLine status_line;

// "12. " or "12. ... ", while move numbers are shown.
std::string MoveNumberText() {
  if (!IsShown(kShowMoveNumbers)) return "";
  return Format("%d. ", RootMoveNumber()) + (game_state.own_side == kBlack ? "... " : "");
}

// The move is spelled on the board of ply 1, the same one that VariationText starts its line from.
std::string RootMoveText(const SmpBlock& block, MoveWord move) {
  return MoveToText(BoardAt(block, 1, game_state.own_side), move);
}

// Multiplies before dividing, so that short times keep their precision: 5,000 nodes in 50
// centiseconds are 10,000 a second. With no time on the clock the node count itself is returned.
std::uint64_t NodeRate(std::uint64_t nodes, Centiseconds time) {
  return time > 0 ? nodes * kSecond / time : nodes;
}

// The values are given by position, in the order in which CommentText unpacks them. The text is
// what commentary_text holds at the moment of the call.
SearchReport ReportOf(const SmpBlock& block, int value) {
  return {game_state.own_side,
          search_state.deepening_depth,
          SearchElapsed(),
          value,
          NodesSoFar(),
          block.counters.tablebase_hit_count,
          search_state.commentary_text};
}

std::string CommentaryPrefix() {
  const int channel = per_game.channel_number;
  if (!channel) return per_game.commentary_level & kCommentaryWhisper ? "whisper" : "kibitz";
  if (search_settings.channel_title.empty()) return Format("tell %d", channel);
  return Format("tell %d (%s) ", channel, search_settings.channel_title.c_str());
}

// What follows the prefix, or nothing.
std::string CommentText(Comment kind, const SearchReport& report) {
  // Kinds from kIteration upwards stay silent up to and including this count, so the numeric order
  // of Comment matters here.
  constexpr std::uint64_t kFewestNodes = 5000;
  const auto& [side, depth, time, value, nodes, hits, text] = report;
  const std::string rate = FormatNodeCount(NodeRate(nodes, time));
  const std::string elapsed = FormatElapsedShort(time), score = ScoreTextShort(value, side);
  if (kind >= Comment::kIteration && nodes <= kFewestNodes) return "";
  switch (kind) {
    // The value is a number of moves here, not a score: -3 reads "mated in 3 moves", and 0 says
    // nothing.
    case Comment::kMateIn:
      if (value == 0) return "";
      return Format(value > 0 ? " mate in %d moves.\n\n" : " mated in %d moves.\n\n",
                    std::abs(value));
    case Comment::kMove:
      return Format(" ply=%d; eval=%s; nps=%s; time=%s; egtb=%d\n", depth, score.c_str(),
                    rate.c_str(), elapsed.c_str(), int(hits));
    case Comment::kIteration:
      return Format(" d%d-> %s/s %s %s %s ", depth, rate.c_str(), elapsed.c_str(), score.c_str(),
                    text.c_str()) +
             (hits ? Format("egtb=%d\n", int(hits)) : "\n");
    // A fail high is a lower bound for the side that searches. Seen from White that is "at least"
    // when White searches and "at most" when Black does.
    case Comment::kNewBest:
      return Format(" d%d+ %s/s %s %c(%s) %s <re-searching>\n", depth, rate.c_str(),
                    elapsed.c_str(), side == kWhite ? '>' : '<', score.c_str(), text.c_str());
    default:
      return " " + text + "\n";
  }
}

void TellServer(Comment kind, const SearchReport& report) {
  // The remainder takes the whisper flag off the level, which leaves the highest kind that is
  // told. The flag itself only matters to CommentaryPrefix.
  if (per_game.commentary_level % kCommentaryWhisper < int(kind)) return;
  const std::string comment = CommentText(kind, report);
  if (!comment.empty()) Print("%s%s", CommentaryPrefix().c_str(), comment.c_str());
}

void PostThinking(const SearchReport& report) {
  // Text that mentions "book" loses its first 10 characters, the length of "book moves". The
  // std::min below keeps the start within shorter texts: one of 4 characters prints as nothing.
  const std::size_t skipped = ContainsText(report.text, "book") ? std::strlen("book moves") : 0;
  Print("\t%2d  %5d %7d %6" PRIu64 " %s\n", report.depth, Sign(report.side) * report.value,
        int(report.time), report.nodes,
        report.text.c_str() + std::min(skipped, report.text.size()));
}

std::string VariationText(const SmpBlock& block, const Variation& line) {
  const bool in_tables = line.end_kind == LineEnd::kTablebaseHit;
  return PathToText(BoardAt(block, 1, game_state.own_side), line, RootMoveNumber()) +
         Format(" tb=%d          ", in_tables ? int(block.counters.tablebase_hit_count) : 0) +
         (line.end_kind == LineEnd::kHashHit ? " <HT>           " : "");
}

// Broken at blanks, so that it stays in its column. The blanks that pad its end are no reason for
// another line; they are cut where the width ends.
std::string Wrapped(std::string_view text) {
  constexpr int kIndent = 36, kMargin = 46;
  const int width = display_settings.line_length;
  std::string lines;
  // Breaks at the first blank at or after width - kMargin. With a width of 80 that is index 34,
  // which after an indent of 36 is column 70, so a move that straddles it has ten columns to end
  // in. Below kMargin nothing is wrapped, as the start index would be negative.
  for (std::size_t blank;
       width >= kMargin && (blank = text.find(' ', width - kMargin)) != text.npos;) {
    // Only padding is left after this blank. At a width of 80 up to 43 characters are kept, 79
    // columns with the indent; if the blank lies further on, the text is kept up to it, so no move
    // is cut.
    if (text.find_first_not_of(' ', blank) == text.npos) {
      text = text.substr(0, std::max<std::size_t>(blank, width - kIndent - 1));
      break;
    }
    lines += std::string(text.substr(0, blank)) + "\n" + std::string(kIndent, ' ');
    text.remove_prefix(blank + 1);
  }
  return lines + std::string(text) + "\n";
}

// How many moves the threads have yet to search together, if that is worth saying.
std::string ContendersText() {
  const auto count = std::ranges::count_if(root_moves.root_entries, [](const RootEntry& entry) {
    return entry.no_root_split && !entry.searched;
  });
  // Three such moves give " (s=3)". A single one, or a search limited to one thread, adds nothing.
  return count > 1 && search_settings.thread_limit > 1 ? Format(" (s=%d)", int(count)) : "";
}

// The caller sets commentary_text first. VariationText always puts its "tb=" part in, so the text
// is not empty and substr(1) has a character to drop.
void PrintVariation(const SmpBlock& block, Comment kind, int value) {
  status_line.status_width = 0;  // the variation is wider than the status line that it replaces
  const bool finished = kind == Comment::kIteration;
  const SearchReport report = ReportOf(block, value);
  EmitMessage(finished ? kShowVariation : kShowChanges, "               %2i%s %s%s   %s",
              search_state.deepening_depth, finished ? "->" : "  ",
              FormatElapsed(report.time).c_str(), ScoreText(value, game_state.own_side).c_str(),
              Wrapped((search_state.commentary_text + ContendersText()).substr(1)).c_str());
  ServerCommentary(kind, report);
}

// `rise` is whether the score has moved in White's favour.
void ShowFailure(int mask, bool rise, char mark, int bound) {
  status_line.status_width = 0;  // padded to cover the status line
  EmitMessage(mask, "               %2i   %s     %2s   %s%s%c (%c%s)                  \n",
              search_state.deepening_depth, FormatElapsed(SearchElapsed()).c_str(),
              rise ? "++" : "--", MoveNumberText().c_str(),
              RootMoveText(root_block, root_moves.root_entries[0].move).c_str(), mark,
              rise ? '>' : '<', ScoreTextShort(bound, game_state.own_side).c_str());
}

// Ends in a carriage return, so that the next line takes its place.
void PrintStatus() {
  const std::string status = Format(
      "               %2i   %s%7s%c  %s%-8s(%snps)             ", search_state.deepening_depth,
      FormatElapsed(SearchElapsed()).c_str(), status_line.root_progress_text.c_str(),
      ThinkingOnOpponentsTime() ? '?' : '*', MoveNumberText().c_str(),
      status_line.root_move_san.c_str(), FormatNodeCount(search_state.nodes_per_second).c_str());
  Print("%s\r", status.c_str());
  // A shorter status leaves the tail of a longer one on the screen, so the greatest width is kept:
  // after 80 and then 76 characters, 80 are still to be wiped.
  status_line.status_width = std::max(status_line.status_width, status.size());
}

// Appends "ply:unsearched/all" for the block's plies, and then the lines of those who help it.
void DescribeBlock(const SmpBlock& block, int first_ply, int last_ply, std::string line,
                   std::string& display) {
  // A split block is followed down to its split ply only; below that, the helpers' own blocks are
  // described.
  const bool is_split = block.split.helper_count > 0;
  const int split_ply = block.split.split_ply;
  std::size_t split_column = line.size();
  for (int ply = first_ply; ply <= (is_split ? split_ply : last_ply); ++ply) {
    // The list of a ply begins where that of the ply before ends. With ends at 100 and 130 and the
    // scan at 110, this shows 20/30. An end below the one before counts as an empty list, which
    // also keeps the bounds of std::clamp in order.
    const int end = block.move_list_end[ply];
    const int listed = std::max(end - block.move_list_end[ply - 1], 0);
    // Measured before the ply is appended, so after the loop it is the column where the split
    // ply's entry starts, and the helpers' lines are indented to it. Without a line break rfind
    // gives npos, and adding 1 makes that 0.
    split_column = line.size() - (line.rfind('\n') + 1);
    line += Format("%d:%d/%d  ", ply,
                   std::clamp(end - block.next_status[ply].scan_position, 0, listed), listed);
    if (ply % 8 == 0) line += '\n';
  }
  display += line + "\n";
  for (const SmpBlock* const helper : block.split.helper_blocks) {
    if (!helper) continue;
    DescribeBlock(*helper, split_ply + 1, last_ply,
                  std::string(split_column, ' ') + Format("[p%2d] ", helper->owner_thread),
                  display);
  }
}

}  // namespace

void ServerCommentary(Comment kind, const SearchReport& report) {
  if (AskedFor(SearchKind::kGuess)) return;
  TellServer(kind, report);
  // The line follows the move as a comment of its own, and has to pass the commentary level by
  // itself.
  if (kind == Comment::kMove) TellServer(Comment::kLine, report);
  // A mate announcement carries a count of moves as its value, which would be posted as a score.
  if (search_settings.post_enabled && kind != Comment::kMateIn) PostThinking(report);
}

// The comparison is signed, so a threshold of -1 lets output through even at 0 nodes; as an
// unsigned number it would silence everything.
bool SearchOutputOn() { return std::int64_t(NodesSoFar()) > search_settings.output_node_threshold; }

void ShowVariation(const SmpBlock& block, Comment kind, int value, const Variation& line) {
  const std::lock_guard guard(print_lock);
  // Set even while output is off, because later reports read it.
  search_state.commentary_text = VariationText(block, line);
  if (SearchOutputOn()) PrintVariation(block, kind, value);
}

void ShowFinalVariation(int value, const Variation& line) {
  // The last line is printed whatever the node threshold says, unlike in ShowVariation.
  search_state.commentary_text = VariationText(root_block, line);
  PrintVariation(root_block, Comment::kIteration, value);
}

void ShowFailLow(int bound) {
  // A falling score for Black is a rise for White, so Black's fail low shows "++" and '>'.
  if (SearchOutputOn()) ShowFailure(kShowVariation, game_state.own_side == kBlack, '?', bound);
}

void ShowFailHigh(int bound, int value) {
  if (!SearchOutputOn()) return;
  ShowFailure(kShowChanges, game_state.own_side == kWhite, '!', bound);
  // Replaces the line with the failing move alone, as in " 12. Nf3!", before ReportOf picks it up.
  // The move is taken from the front of root_entries, so it must stand there by now.
  search_state.commentary_text =
      " " + MoveNumberText() + RootMoveText(root_block, root_moves.root_entries[0].move) + "!";
  ServerCommentary(Comment::kNewBest, ReportOf(root_block, value));
}

void ShowRootProgress(const SmpBlock& block, int index, MoveWord move) {
  if (!IsShown(kShowMoves)) return;
  const std::lock_guard guard(print_lock);
  // Stored before the output test, so that a status printed later by the clock names this move
  // even if nothing is printed now.
  status_line.root_progress_text = Format("%d/%d", index + 1, int(root_moves.root_entries.size()));
  status_line.root_move_san = RootMoveText(block, move);
  if (!SearchOutputOn()) return;
  // At least one centisecond is assumed, since NodeRate would otherwise return the bare node count
  // as the rate. PacePolling reads this rate too.
  search_state.nodes_per_second =
      NodeRate(NodesSoFar(), std::max<Centiseconds>(SearchElapsed(), 1));
  PrintStatus();
}

void ShowStatusWhenDue() {
  const Centiseconds elapsed = SearchElapsed();
  if (elapsed <= status_line.next_status_time || !IsShown(kShowMoves) || !SearchOutputOn()) return;
  const std::lock_guard guard(print_lock);
  // Moves on to the next multiple of the interval, and skips those already missed: at 31 seconds
  // the next status is due after 45.
  status_line.next_status_time = (elapsed / kStatusInterval + 1) * kStatusInterval;
  PrintStatus();
}

// The time is counted from the start of a search, so a value left by a long search would keep the
// next one quiet.
void RestartStatusSchedule() { status_line.next_status_time = kStatusInterval; }

void ClearStatusLine() {
  const std::lock_guard guard(print_lock);
  if (status_line.status_width == 0) return;
  Print("%s\r", std::string(status_line.status_width, ' ').c_str());
  status_line.status_width = 0;
}

void ShowStatistics() {
  const SearchCounters& counters = root_block.counters;
  const std::string elapsed = FormatElapsedShort(SearchElapsed());
  const auto text = FormatNodeCount;
  // Adding 1 to both counts avoids a division by zero: 89 first-move cutoffs out of 99 give 90%,
  // and no cutoffs at all give 100%.
  EmitMessage(kShowStats, "              time=%s  mat=%d  n=%" PRIu64 "  fh=%u%%  nps=%s\n",
              elapsed.c_str(), root_block.board_state.material_balance / 100,
              root_block.node_count.Load(),
              unsigned((counters.first_move_cutoffs + 1) * 100 / (counters.cutoff_count + 1)),
              text(search_state.nodes_per_second).c_str());
  EmitMessage(kShowExtendedStats, "              extensions=%s qchecks=%s reduced=%s pruned=%s\n",
              text(counters.extension_count).c_str(), text(counters.quiescence_check_count).c_str(),
              text(counters.reduction_count).c_str(), text(counters.pruned_move_count).c_str());
  EmitMessage(kShowExtendedStats,
              "              predicted=%d  evals=%s  50move=%d  EGTBprobes=%s  hits=%s\n",
              last_search.predicted_count,
              text(std::max<std::uint64_t>(counters.evaluation_count, 1)).c_str(),
              root_block.ply_state[0].fifty_move_count,
              text(counters.tablebase_probe_count).c_str(),
              text(counters.tablebase_hit_count).c_str());
  const auto [splits, aborts, blocks] = split_statistics;
  EmitMessage(kShowExtendedStats,
              "              SMP->  splits=%d  aborts=%d  data=%d/%d  elap=%s\n", splits, aborts,
              blocks, kMaxThreads * kBlocksPerThread, elapsed.c_str());
}

void ShowSplitTree(int ply) {
  // Ply 1 is described from the root move list, so the walk over the blocks starts at ply 2.
  const std::string root =
      Format("%d:%d/%d  ", 1, UnsearchedRootMoves(), int(root_moves.root_entries.size()));
  std::string display;
  {
    // Held while the walk follows helper_blocks from block to block. The text is collected first
    // and printed once the lock is released.
    const std::lock_guard guard(SplitLock);
    DescribeBlock(root_block, 2, ply, root, display);
  }
  Print("%s", display.c_str());
}
