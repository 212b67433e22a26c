// Choosing a move from the book: gather the moves that the books know, screen out doubtful ones,
// weigh the rest by popularity, learning and evaluation, and pick one by weight, play a preferred
// one, or let a search decide among them.
#include "book/probe.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/draw.h"
#include "board/last_search.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "book/files.h"
#include "book/settings.h"
#include "common/clock.h"
#include "common/game_state.h"
#include "common/output.h"
#include "common/random.h"
#include "common/text.h"
#include "evaluate/evaluate.h"
#include "search/clocks.h"
#include "search/host.h"
#include "search/iteration.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

constexpr int kMaxCandidates = 200;
constexpr int kEvaluationWindow = 99'999;
constexpr int kWorstPlayable = -79;    // learned centipawns
constexpr int kGoodToPrefer = 100;     // learned centipawns
constexpr int kPopularityRatio = 10;   // played less than a tenth as often as the best: screened
constexpr int kBookSearchFloor = -50;  // a search among book moves that ends below leaves the book
constexpr float kPreferredBonus = 8000;
constexpr float kSoundBonus = 4000;

struct Candidate {
  MoveWord move = kNoMove;
  std::uint64_t key = 0;
  int played = 0;
  std::uint32_t flags = 0;  // the record's, the selection book's, and the marks of the screening
  int learn_centi = 0;
  int score = 0;              // of the position after the move, for the mover, less the material
  int selection_percent = 0;  // 0 when the selection book does not have the move
  float sort_value = 0;       // the weight of the choice
};

using Candidates = std::vector<Candidate>;

struct Probe {
  Side side;
  bool guessing;  // for the opponent's move, to ponder on
  Board board;
  Candidates candidates;
  std::int64_t total = 0;  // of `played`, before the screening
  int max_played = 0;

  int Percent(const Candidate& c) const {
    return int(std::int64_t{c.played} * 100 / std::max<std::int64_t>(total, 1));
  }
};

constexpr bool Screened(const Candidate& c) { return c.flags & (kBlunder | kMistake); }
constexpr std::uint32_t WonBit(Side side) { return side == kWhite ? kWhiteWon : kBlackWon; }
constexpr bool Protected(const Candidate& c) {
  return c.selection_percent || (c.flags & (kGood | kBrilliant));
}

std::uint64_t KeyOfMove(const Board& board, MoveWord move) {
  return BookKey(board.position.hash_key, AfterMove(board, move).position.hash_key, board.side);
}

// The book knows nothing of the game's past: where a move would repeat a position, or pass the
// 50-move limit, the search decides.
bool AnyMoveRepeats(const Board& board) {
  return std::ranges::any_of(root_moves.root_entries, [&](const RootEntry& entry) {
    return RepetitionSeen(root_block, AfterMove(board, entry.move));
  });
}

std::vector<BookRecord> SelectionRecords(const Board& board) {
  std::vector<BookRecord> found;
  auto cluster = ReadBookCluster(book_files.first_book_stream, board.position.hash_key);
  if (!cluster) return found;
  for (const RootEntry& entry : root_moves.root_entries) {
    const BookRecord* record = cluster->Find(KeyOfMove(board, entry.move));
    if (record && found.size() < kMaxCandidates) found.push_back(*record);
  }
  return found;
}

const BookRecord* FindRecord(const std::vector<BookRecord>& records, std::uint64_t key) {
  const auto record = std::ranges::find(records, key, &BookRecord::key);
  return record == records.end() ? nullptr : &*record;
}

int StaticScore(Side side, MoveWord move) {
  ApplyMove(root_block, 1, move, side);
  root_block.current_move[1] = move;
  const int score =
      (side == kWhite
           ? ScorePosition<kWhite>(root_block, 2, -kEvaluationWindow, kEvaluationWindow)
           : ScorePosition<kBlack>(root_block, 2, -kEvaluationWindow, kEvaluationWindow)) -
      MaterialFor(root_block.board_state, side);
  RevertMove(root_block, 1);
  return score;
}

Candidates GatherCandidates(Probe& probe, const std::vector<BookRecord>& records,
                            const std::vector<BookRecord>& selection) {
  Candidates candidates;
  for (const RootEntry& entry : root_moves.root_entries) {
    const std::uint64_t key = KeyOfMove(probe.board, entry.move);
    const BookRecord* record = FindRecord(records, key);
    if (!record || candidates.size() >= kMaxCandidates) continue;
    Candidate c{.move = entry.move, .key = key};
    c.played = int(PlayedOf(record->word)) + (probe.guessing ? 1 : 0);
    c.flags = FlagsOf(record->word);
    c.learn_centi = LearnCentipawns(record->learn);
    c.score = StaticScore(probe.side, entry.move);
    if (const BookRecord* chosen = FindRecord(selection, key)) {
      c.selection_percent = int(PlayedOf(chosen->word));
      c.flags |= FlagsOf(chosen->word);
    }
    probe.total += c.played;
    candidates.push_back(c);
  }
  return candidates;
}

void Screen(Probe& probe) {
  probe.max_played = -999'999;
  for (const Candidate& c : probe.candidates)
    if (!(c.flags & kMistake)) probe.max_played = std::max(probe.max_played, c.played);
  const std::uint32_t won = WonBit(probe.side);
  for (Candidate& c : probe.candidates) {
    const bool shielded = Protected(c);
    if (c.learn_centi < kWorstPlayable && !shielded) c.flags |= kMistake;
    if (!(c.flags & won) && !shielded) c.flags |= kMistake;
    if (c.played < probe.max_played / kPopularityRatio && book_settings.book_random && !shielded)
      c.flags |= kMistake;
    if (c.learn_centi >= kGoodToPrefer && !Screened(c)) c.flags |= kGood;
    if (c.selection_percent) c.flags |= kGood;
  }
}

// Popularity, learning and evaluation, each scaled to 0..1000 across the sound candidates. Each
// term is worked in double precision and each partial sum rounded to single, so that a weight,
// and with it the move chosen, is the same on every build.
void Weigh(Probe& probe) {
  int l_min = 0, l_max = 0, s_min = 0, s_max = 0;
  bool first = true;
  for (const Candidate& c : probe.candidates) {
    if (c.flags & kMistake) continue;
    l_min = first ? c.learn_centi : std::min(l_min, c.learn_centi);
    l_max = first ? c.learn_centi : std::max(l_max, c.learn_centi);
    s_min = first ? c.score : std::min(s_min, c.score);
    s_max = first ? c.score : std::max(s_max, c.score);
    first = false;
  }
  for (Candidate& c : probe.candidates) {
    float value = float(1 + 1000.0 * double(book_settings.bookw_frequency) * c.played /
                                (probe.max_played + 1));
    if (l_max > l_min)
      value = float(value + 1000.0 * double(book_settings.bookw_learned) * (c.learn_centi - l_min) /
                                (double(l_max) - l_min));
    if (s_max > s_min)
      value = float(value + 1000.0 * double(book_settings.bookw_evaluation) * (c.score - s_min) /
                                std::max(double(s_max) - s_min, 50.0));
    c.sort_value = value;
  }
  const bool any_preferred = std::ranges::any_of(
      probe.candidates, [](const Candidate& c) { return c.flags & (kGood | kBrilliant); });
  if (!any_preferred) return;
  for (Candidate& c : probe.candidates) {
    if (c.flags & (kGood | kBrilliant)) c.sort_value += kPreferredBonus;
    if (!Screened(c)) c.sort_value += kSoundBonus;
  }
}

bool Precedes(const Candidate& a, const Candidate& b) {
  if (a.selection_percent != b.selection_percent) return a.selection_percent > b.selection_percent;
  return a.sort_value > b.sort_value;
}

// The annotation mark that a move's flags give it, or nothing.
const char* MarkText(std::uint32_t flags) {
  if (flags & kBlunder) return "??";
  if (flags & kMistake) return "?";
  if (flags & kEven) return "=";
  if (flags & kGood) return "!";
  if (flags & kBrilliant) return "!!";
  return "";
}

const char* Verdict(const Candidate& c, Side side, bool protection_counts) {
  if ((c.flags & book_settings.book_accept_mask) && !(c.flags & book_settings.book_reject_mask))
    return "  Y";
  if (c.flags & book_settings.book_reject_mask) return "  N";
  return (protection_counts && Protected(c)) || (c.flags & WonBit(side)) ? "  Y" : "  N";
}

void ShowCandidates(const Probe& probe) {
  EmitMessage(kShowGeneral, "  after screening, the following moves can be played\n");
  EmitMessage(kShowGeneral, "  move     played    %%  score    learn    sortv   P%%  P\n");
  for (const Candidate& c : probe.candidates) {
    EmitMessage(kShowGeneral, "%6s%-2s   %6d  %3d%s%9.2f %9.1f %3d%s\n",
                MoveToText(probe.board, c.move).c_str(), MarkText(c.flags), c.played,
                probe.Percent(c), ScoreText(c.score, probe.side).c_str(), c.learn_centi * 0.01,
                double(c.sort_value), c.selection_percent, Verdict(c, probe.side, true));
  }
}

void ShowConsidered(const Probe& probe, const Candidates& considered) {
  EmitMessage(kShowGeneral, "  move     played    %%  score     sortv  P%%  P\n");
  for (const Candidate& c : considered) {
    EmitMessage(kShowGeneral, "%6s%-2s   %6d  %3d%s %9.1f %3d%s\n",
                MoveToText(probe.board, c.move).c_str(), MarkText(c.flags), c.played,
                probe.Percent(c), ScoreText(c.score, probe.side).c_str(), double(c.sort_value),
                c.selection_percent, Verdict(c, probe.side, false));
  }
}

std::string MoveListText(const Probe& probe, const Candidates& list) {
  std::string text;
  for (const Candidate& c : list) {
    if (!text.empty()) text += ", ";
    text += MoveToText(probe.board, c.move);
  }
  return text;
}

Candidates KeptByFilter(const Candidates& candidates) {
  const bool selection =
      std::ranges::any_of(candidates, [](const Candidate& c) { return c.selection_percent != 0; });
  Candidates kept;
  for (Candidate c : candidates) {
    if (selection ? c.selection_percent == 0 : Screened(c)) continue;
    c.sort_value = std::trunc(c.sort_value);  // whole weights, as the draw counts in whole numbers
    kept.push_back(c);
  }
  return kept;
}

std::string CommentaryText(const Probe& probe, const Candidates& kept) {
  if (kept.empty()) return "";
  std::string text = "book moves (";
  for (const Candidate& c : kept) {
    if (&c != &kept.front()) text += ", ";
    text += Format("%s %d%%", MoveToText(probe.board, c.move).c_str(), probe.Percent(c));
  }
  return text + ")\n";
}

// The candidates that the accept mask likes best; `preferred` when they carry "!" or "!!".
Candidates Preferred(const Candidates& kept, bool& preferred) {
  const auto with = [&](std::uint32_t bits) {
    Candidates list;
    for (const Candidate& c : kept)
      if (c.flags & bits) list.push_back(c);
    return list;
  };
  preferred = false;
  for (const std::uint32_t bit : {kBrilliant, kGood}) {
    if (!(book_settings.book_accept_mask & bit)) continue;
    if (Candidates list = with(bit); !list.empty()) {
      preferred = true;
      return list;
    }
  }
  if (book_settings.book_accept_mask & kEven)
    if (Candidates list = with(kEven); !list.empty()) return list;
  if (Candidates list = with(book_settings.book_accept_mask); !list.empty()) return list;
  return kept;
}

int ConsideredCount(const Candidates& list) {
  const int good =
      int(std::ranges::count_if(list, [](const Candidate& c) { return (c.flags & kGood) != 0; }));
  return std::clamp(std::max(per_game.book_choice_width, good), 0, int(list.size()));
}

// Moves of the selection book get shares of the whole by their percentages. Their percentages count
// to 99 at most, so that the other moves' part of the whole never comes to nothing.
void ShareBySelection(Candidates& considered) {
  double total = 0;
  int percent = 0;
  for (const Candidate& c : considered) {
    if (c.selection_percent) {
      percent += c.selection_percent;
    } else {
      total = float(total + c.sort_value);
    }
  }
  if (std::abs(total) < 0.0001) total = 1000;
  percent = std::min(percent, 99);
  for (Candidate& c : considered) {
    if (c.selection_percent)
      c.sort_value = float(c.selection_percent * total / (1 - percent * 0.01) * 0.01);
  }
}

using BookLine = std::optional<Variation>;

BookLine PlayDirectly(const Candidate& c) {
  Variation line;
  line.moves[1] = c.move;
  line.pathl = 2;
  return line;
}

// The book's own search among the root entries set out for it: it asks the book nothing, and it
// takes a tenth of a move's time.
SearchResult BookSearch(Side side, SearchPurpose purpose) {
  return IterativeSearch({.side = side,
                          .purpose = purpose,
                          .root_list = RootList::kReady,
                          .kind = SearchKind::kBook,
                          .book_may_answer = false});
}

BookLine SearchAmong(Side side, const Candidates& considered) {
  root_moves.root_entries.clear();
  for (const Candidate& c : considered) root_moves.root_entries.push_back({.move = c.move});
  last_search.previous_variation.found_depth = 0;
  SearchResult result = BookSearch(side, SearchPurpose::kMove);
  // Time that ran out ends only the book's search. A line that ended it (or the end of input, or
  // quit) ends the search that asked the book as well, which leaves the line to its loop: were the
  // flag cleared, that search would go on, and a later line would take the first one's place.
  if (search_state.time_abort) search_abort = false;
  if (result.score < kBookSearchFloor) {
    last_search.previous_variation.found_depth = 0;
    return std::nullopt;
  }
  return std::move(result.line);
}

// In tournament mode the move to ponder on is searched among the moves that the book lacks.
BookLine SearchOutsideBook(Side side, const Candidates& considered) {
  PrepareRootMoves(side);
  std::erase_if(root_moves.root_entries, [&](const RootEntry& entry) {
    return std::ranges::any_of(considered,
                               [&](const Candidate& c) { return c.move == entry.move; });
  });
  EmitMessage(kShowGeneral, "               moves considered {only non-book moves}\n");
  if (root_moves.root_entries.size() <= 1) return PlayDirectly(considered.front());
  last_search.previous_variation.found_depth = 0;
  return BookSearch(side, SearchPurpose::kPonderMove).line;
}

// The random numbers run the same sequence in every run, so a program started afresh would pick
// the same book moves in game after game. The clock's seconds choose how many draws to pass over
// first, one of kSkipCycle counts, and the choice varies from game to game.
constexpr int kSkipCycle = 13;

std::int64_t DrawRandom() {
  std::int64_t r = std::int32_t(DrawRandom32());
  const int extra = int(std::uint32_t(ClockCentiseconds()) / kSecond % kSkipCycle);
  for (int i = 0; i < extra; ++i) r = std::int32_t(DrawRandom32());
  return r;
}

// The weights are single-precision numbers, and the sum and what is left of the draw are cut to
// whole numbers at every step: each rounding moves the borders between the moves' shares, so all
// are written out, and the same draw picks the same move on every build. The clamps keep every
// conversion to a whole number defined.
const Candidate& ChooseByWeight(const Candidates& considered) {
  const bool squared = considered.front().selection_percent == 0;
  const auto weight = [&](const Candidate& c) {
    return squared ? c.sort_value * c.sort_value : c.sort_value;
  };
  constexpr float kLargest = 1e15f;
  std::int64_t sum = 0;
  for (const Candidate& c : considered)
    sum = std::int64_t(std::clamp(float(sum) + weight(c), -kLargest, kLargest));
  sum = std::max<std::int64_t>(sum, 1);
  std::int64_t r = std::abs(DrawRandom()) % sum;
  for (const Candidate& c : considered) {
    r = std::int64_t(std::clamp(float(r) - weight(c), -kLargest, kLargest));
    if (r < 0) return c;
  }
  return considered.back();
}

BookLine PlayChosen(const Probe& probe, const Candidate& c) {
  BookLine line = PlayDirectly(c);
  MoveWord reply = kNoMove;
  const Board after = AfterMove(probe.board, c.move);
  if (!time_control.tournament_mode) reply = BookReplyForPonder(after);
  if (reply) {
    line->moves[2] = reply;
    line->pathl = 3;
  }
  book_probe_state.book_move_key = c.key;
  std::string text = Format("               book   0.0s    %3d%%   ", probe.Percent(c));
  text +=
      " " + MoveToText(probe.board, c.move) + MarkText(c.flags & book_settings.book_accept_mask);
  if (reply) text += " " + MoveToText(after, reply);
  EmitMessage(kShowGeneral, "%s\n", text.c_str());
  return line;
}

BookLine Decide(Probe& probe, Candidates& considered, bool preferred) {
  if (probe.guessing) {
    if (time_control.tournament_mode) return SearchOutsideBook(probe.side, considered);
    return PlayChosen(probe, ChooseByWeight(considered));
  }
  const bool search =
      !book_settings.book_random ||
      (time_control.tournament_mode && considered.back().played < book_settings.book_trigger);
  if (!search) return PlayChosen(probe, ChooseByWeight(considered));
  if (preferred) return PlayDirectly(considered.front());
  return SearchAmong(probe.side, considered);
}

}  // namespace

std::optional<Variation> ProbeBook(const SearchRequest& asking) {
  // Without the main book no move can come from a book: the root list is left to the search.
  if (!book_files.main_book_stream) return std::nullopt;
  const Side side = asking.side;
  if (asking.root_list == RootList::kBuild) PrepareRootMoves(side);
  Probe probe{.side = side,
              .guessing = asking.kind == SearchKind::kGuess,
              .board = BoardAt(root_block, 1, side),
              .candidates = {}};
  if (AnyMoveRepeats(probe.board)) return std::nullopt;

  const std::vector<BookRecord> selection = SelectionRecords(probe.board);
  auto cluster = ReadBookCluster(book_files.main_book_stream.get(), probe.board.position.hash_key);
  std::vector<BookRecord> records;
  if (cluster) records = std::move(cluster->records);
  if (records.empty() && selection.empty()) return std::nullopt;
  for (BookRecord record : selection) {
    if (FindRecord(records, record.key)) continue;
    record.word &= ~kPlayedMask;
    records.push_back(record);
  }

  probe.candidates = GatherCandidates(probe, records, selection);
  if (probe.candidates.empty()) return std::nullopt;
  book_probe_state.book_choice_count = int(probe.candidates.size());
  if (!probe.guessing) book_probe_state.book_probe_board = probe.board;

  Screen(probe);
  Weigh(probe);
  std::ranges::stable_sort(probe.candidates, Precedes);
  if (book_settings.show_book_stats) ShowCandidates(probe);

  Candidates list = KeptByFilter(probe.candidates);
  bool preferred = false;
  if (!probe.guessing) {
    search_state.commentary_text = CommentaryText(probe, list);
    list = Preferred(list, preferred);
  }
  if (list.empty()) return std::nullopt;

  EmitMessage(kShowGeneral, "               book moves {%s}\n", MoveListText(probe, list).c_str());
  Candidates considered(list.begin(), list.begin() + ConsideredCount(list));
  if (considered.empty()) return std::nullopt;
  if (book_settings.show_book_stats)
    EmitMessage(kShowGeneral, "               moves considered {%s}\n",
                MoveListText(probe, considered).c_str());
  ShareBySelection(considered);
  if (book_settings.show_book_stats) ShowConsidered(probe, considered);
  return Decide(probe, considered, preferred);
}
