/*
 * Turns the scores of the engine's first searches out of book into one learned value and spreads
 * it over the book moves that led there. After a book move, the position kept by the probe
 * identifies it and it joins the book line; the ten scores that follow are gathered, and the
 * eleventh move fixes the value. Storing then walks the line in playing order and rewrites each
 * record found in the main book. The steps share book_learning, last_search and
 * per_game.learn_enabled, so the line must still be whole when the value is stored.
 */
#include "book/learn.h"

#include <algorithm>
#include <cmath>

#include "board/game.h"
#include "board/last_search.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "book/files.h"
#include "book/probe.h"
#include "book/settings.h"
#include "common/history.h"
#include "common/output.h"
#include "search/settings.h"

namespace {

constexpr int kLearnMoves = kEarlyMoves + 1;  // the move after which the value is known
constexpr int kShallowDepth = 10;             // a search this shallow teaches nothing
constexpr int kDeepDepth = 29;
constexpr int kLargestScore = 600;
constexpr int kRatingStep = 200;
constexpr int kRatingReach = 999;
constexpr float kNegligibleLearn = 0.0001f;

// By rating bucket: how much a score teaches, as the engine's opponent is stronger or weaker.
constexpr std::array<float, 11> kLossFactors = {0.00625f, 0.0125f, 0.025f, 0.05f, 0.075f, 0.1f,
                                                0.15f,    0.2f,    0.25f,  0.3f,  0.35f};
// These run opposite to the loss factors: a good score teaches most against a stronger opponent,
// and nothing once the engine is rated 1000 or more above.
constexpr std::array<float, 11> kGainFactors = {0.25f,  0.2f,   0.15f,  0.1f,   0.05f, 0.025f,
                                                0.012f, 0.006f, 0.003f, 0.001f, 0.0f};

// The difference is the engine's rating less the opponent's. Division truncates towards zero, so
// -199 to 199 all give the middle bucket 5, while -999 gives 1 and 999 gives 9; the two tests keep
// the result within the factor tables.
int RatingBucket(int difference) {
  if (difference < -kRatingReach) return 0;
  if (difference > kRatingReach) return 10;
  return difference / kRatingStep + 5;
}

// Yields 0 to 19, so depth 10 or less makes the whole learned value 0.
int DepthFactor(int depth) {
  if (depth <= kShallowDepth) return 0;
  return std::min(depth, kDeepDepth) - kShallowDepth;
}

// A learned value that is no number, as a damaged book may hold, is taken as none; one beyond the
// largest that a game can teach, as an older program may have written, is taken as that value.
float NewLearnValue(float old_value, float share) {
  constexpr float kLargestFactor =
      std::max(*std::ranges::max_element(kLossFactors), *std::ranges::max_element(kGainFactors));
  // In pawns: 600 * 19 * 0.35 / 100 = 39.9.
  constexpr float kLargestLearn =
      kLargestScore * float(kDeepDepth - kShallowDepth) * kLargestFactor / 100.0f;
  // A record with nothing learned yet takes the share whole; averaging it with 0 would halve the
  // first lesson. Otherwise 0.5 and a share of 0.3 give 0.4.
  if (!std::isfinite(old_value) || std::abs(old_value) < kNegligibleLearn) return share;
  return (std::clamp(old_value, -kLargestLearn, kLargestLearn) + share) / 2;
}

// The move just played came from the book if it leads from the last probe's position, which the
// probe keeps for this, to the game's.
void NoteMoveFromBook() {
  if (!book_probe_state.book_probe_board) return;
  const Board before = *book_probe_state.book_probe_board;
  const Board game = GameBoard();
  for (const MoveWord move : LegalMoves(before)) {
    const Board after = AfterMove(before, move);
    if (after.position.hash_key == game.position.hash_key && after.side == game.side) {
      NoteBookMove(before, move);
      break;
    }
  }
  // Cleared only after NoteBookMove has read the choice count against it, and whether or not a
  // move matched, so one probe is credited at most once.
  book_probe_state.book_probe_board.reset();
}

}  // namespace

void NoteEarlyScore(int score, int depth) {
  if (last_search.moves_since_book == 0) NoteMoveFromBook();
  if (!per_game.learn_enabled || last_search.moves_since_book == 0 ||
      last_search.game_learn_value != 0 || !book_files.main_book_stream)
    return;
  const int n = last_search.moves_since_book;
  if (n >= 1 && n <= kEarlyMoves) {
    book_learning.early_scores[n - 1] = score;
    book_learning.early_depths[n - 1] = depth;
  } else if (n == kLearnMoves) {
    LearnBook(depth);
  }
}

// A move that the main book lacks still joins the line, with offset -1: it counts as a choice but
// has no record to update. The choice count is taken from the probe only when that looked at this
// same position; otherwise it stays 1.
void NoteBookMove(const Board& before, MoveWord move) {
  if (book_learning.book_line_length >= kMaxBookLine || !book_files.main_book_stream) return;
  const HashKey parent = before.position.hash_key;
  const std::uint64_t key = BookKey(parent, AfterMove(before, move).position.hash_key, before.side);
  auto cluster = ReadBookCluster(book_files.main_book_stream.get(), parent);
  // The move is on the board, so its record is the one before the next.
  BookLineEntry entry{.cluster_offset = -1, .key = key, .choices = 1, .ply = HistoryIndex() - 1};
  if (cluster && cluster->Find(key)) entry.cluster_offset = cluster->offset;
  if (book_probe_state.book_probe_board &&
      book_probe_state.book_probe_board->position.hash_key == parent)
    entry.choices = book_probe_state.book_choice_count;
  book_learning.book_line[book_learning.book_line_length++] = entry;
}

void ClearBookLine() { book_learning.book_line_length = 0; }

// The remaining entries keep their order, on which the growing shares in StoreBookLearning depend.
void ForgetBookMovesFrom(int ply) {
  const auto line = std::span(book_learning.book_line).first(book_learning.book_line_length);
  const auto taken_back = [ply](const BookLineEntry& entry) { return entry.ply >= ply; };
  book_learning.book_line_length =
      int(std::ranges::remove_if(line, taken_back).begin() - line.begin());
}

// At depth 20 with equal ratings the depth factor is 10, so -100 gives -100 * 10 * 0.1 = -100, but
// +100 gives only 100 * 10 * 0.025 = 25.
int LearnValueFormula(int score, int depth, int rating_difference, bool negative) {
  const int bucket = RatingBucket(rating_difference);
  const float factor =
      float(DepthFactor(depth)) * (negative ? kLossFactors[bucket] : kGainFactors[bucket]);
  return int(std::clamp(score, -kLargestScore, kLargestScore) * double(factor));
}

int LearnValueOfScore(int score) { return std::clamp(score, -kLargestScore, kLargestScore); }

void LearnBook(int depth) {
  EmitMessage(kShowGeneral, "LearnBook() executed\n");
  const int m = std::min(last_search.moves_since_book, kEarlyMoves);
  if (m < 2) return;
  const auto scores = std::span(book_learning.early_scores).first(m);
  const auto worst = std::ranges::min_element(scores);
  const int best = *std::ranges::max_element(scores);
  // The best score stands for the game if it occurs after the first worst one, otherwise the worst
  // does: 20, -30, 40 gives 40, but 40, 20, -30 gives -30.
  const bool recovered = std::find(worst, scores.end(), best) != scores.end();
  const int representative = recovered ? best : *worst;
  int deepest = depth;
  // The depth passed in, that of the eleventh move, is a floor; a deeper search that returned the
  // representative score raises it.
  for (int i = 0; i < m; ++i)
    if (scores[i] == representative) deepest = std::max(deepest, book_learning.early_depths[i]);
  last_search.game_learn_value = LearnValueFormula(
      representative, deepest, book_settings.own_rating - book_settings.opponent_rating,
      representative < 0);
}

void StoreBookLearning() {
  if (!book_files.main_book_stream || !per_game.learn_enabled) return;
  // Cleared before any writing, so a second call does nothing even if this one stops early.
  per_game.learn_enabled = false;
  EmitMessage(kShowGeneral, "Updating book database\n");
  const auto line = std::span(book_learning.book_line).first(book_learning.book_line_length);
  const int choice_points =
      int(std::ranges::count_if(line, [](const BookLineEntry& e) { return e.choices >= 2; }));
  // Centipawns become pawns, split by the number of real choices. A value of 40 with two choices
  // gives a step of 0.2: the first choice is credited 0.2 and the second 0.4, as later choices lie
  // nearer the result.
  const float step =
      float(last_search.game_learn_value * 0.01f) / float(std::max(choice_points, 1));
  int choices_so_far = 0;
  for (const BookLineEntry& entry : line) {
    // Counted before the offset is looked at, to agree with choice_points, which includes moves
    // without a record.
    if (entry.choices >= 2) ++choices_so_far;
    if (entry.cluster_offset == 0) return;
    if (entry.cluster_offset < 0) continue;
    // Read afresh for each entry, so that writing one back keeps what an earlier entry changed in
    // the same cluster.
    auto cluster = ReadBookClusterAt(book_files.main_book_stream.get(), entry.cluster_offset);
    BookRecord* record = cluster ? cluster->Find(entry.key) : nullptr;
    if (!record) return;
    record->learn = NewLearnValue(record->learn, float(choices_so_far) * step);
    if (!WriteBookCluster(book_files.main_book_stream.get(), *cluster)) {
      EmitMessage(kShowAlways, "ERROR!  unable to write the learned value into the book.\n");
      return;
    }
  }
}

bool ClearBookLearning() {
  if (!book_files.main_book_stream) return true;
  std::FILE* book = book_files.main_book_stream.get();
  const auto index = ReadBookIndex(book);
  if (!index) {
    EmitMessage(kShowAlways, "ERROR!  the book's index cannot be read.\n");
    return false;
  }
  for (const std::int64_t offset : *index) {
    if (offset <= 0) continue;
    auto cluster = ReadBookClusterAt(book, offset);
    if (!cluster) continue;
    for (BookRecord& record : cluster->records) record.learn = 0.0f;
    // Clusters are written one by one, so a failure here leaves the earlier ones already cleared.
    if (!WriteBookCluster(book, *cluster)) {
      EmitMessage(kShowAlways, "ERROR!  unable to write the cleared values into the book.\n");
      return false;
    }
  }
  return true;
}
