// The words that work through whole EPD files.
#include <algorithm>
#include <ctime>

#include "board/game.h"
#include "board/last_search.h"
#include "common/game_state.h"
#include "common/output.h"
#include "common/score.h"
#include "common/text.h"
#include "records/epd/kit/current.h"
#include "records/epd/kit/files.h"
#include "records/epd/words.h"
#include "search/iteration.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

// Strict comparisons in EGEpdScore use this bound, so a score of exactly 32702 or -32702 passes
// through unchanged.
constexpr int kMateBound = 32702;    // beyond this a score counts moves to mate
constexpr int kLongestMate = 30719;  // a ce above it is a mate found

// The variation in SAN, as far as it can be played from the toolkit's position.
EPDOperation VariationOperation(const Variation& line) {
  EPDOperation operation{"pv", {}};
  EPDGenerateMoves();
  // EPDFindMove searches the toolkit's move list, and EPDExecute renews that list after a move, so
  // a move is looked up in the position that the moves before it led to. The first move not in the
  // list ends the operation with what was found so far.
  for (const MoveWord move : MovesFromRoot(line)) {
    const std::optional<EPDMove> found = EPDFindMove(move);
    if (!found) break;
    operation.operands.push_back({EPDMoveToSAN(*found), false});
    EPDExecute(*found);
  }
  // Loading or setting a position empties the history, so taking back until nothing is left
  // returns to that position, however many moves were played above.
  while (EPDTakeBack()) {
  }
  return operation;
}

// Builds the line once, so that the screen and, when one is open, the log get the same text. A
// record without an id operation is shown by its number alone.
void ReportRecord(const EPDRecord& record, long number) {
  const std::optional<std::string> id = EPDFirstOperand(record, "id");
  const std::string text =
      Format("PFGA: EPD record: %ld", number) + (id ? "   ID: " + *id : "") + "\n";
  Print("%s", text.c_str());
  if (log_stream) Log("%s", text.c_str());
}

// Searches the record's position as the engine's own game, and records what the search found.
void AnalyseRecord(EPDRecord& record) {
  // The engine's game starts from the toolkit's current position, so the record must have been
  // loaded first. The result can be ignored because EGCmdPfga has already refused a position that
  // is not legal.
  EGSetHostPosition();
  // Cleared so that a search which sets no depth cannot leave the depth of the record before to be
  // written as this one's acd.
  search_state.deepening_depth = 0;
  search_settings.ponder_enabled = false;
  const std::time_t begun = std::time(nullptr);
  // The engine's own search, as far as a line typed during it can tell: what would change the
  // position or the tables under it is refused.
  const SearchResult result =
      IterativeSearch({.side = game_state.wtm, .kind = SearchKind::kFileAnalysis});
  const int score = result.score;
  const long seconds = long(std::time(nullptr) - begun);

  last_search.previous_variation = result.line;
  last_search.previous_score = score;
  // The depth, nodes and seconds are raised to at least 1. The clock counts whole seconds, so a
  // search that begins and ends within one second measures 0 and is written as acs 1, which keeps
  // it usable as a divisor.
  EPDSetIntegerOperation(record, "acd", std::max(search_state.deepening_depth, 1));
  EPDSetIntegerOperation(record, "acn",
                         std::int64_t(std::max<std::uint64_t>(root_block.node_count, 1)));
  EPDSetIntegerOperation(record, "acs", std::max(seconds, 1L));
  EPDSetIntegerOperation(record, "ce", EGEpdScore(score));
  // IsSolved prefers pm to pv, so a pm kept from an earlier analysis would be scored in place of
  // the new variation.
  EPDDropOperation(record, "pm");
  // The old pv has to go first, because push_back appends without looking for an operation of the
  // same opcode.
  EPDDropOperation(record, "pv");
  record.operations.push_back(VariationOperation(last_search.previous_variation));
}

// The count is the divisor of the means, so callers pass a group that has records. The has_ flags
// belong to the whole file: a mean is taken over all records of the group, including those that
// lack the operation.
void PrintGroup(const char* name, std::int64_t count, const EPDScoreStats& stats, std::int64_t acd,
                std::int64_t acn, std::int64_t acs) {
  const double n = double(count);
  if (stats.has_acd) Print("%s acd: %ld   mean %s acd: %.2f\n", name, long(acd), name, acd / n);
  if (stats.has_acn) Print("%s acn: %ld   mean %s acn: %.2f\n", name, long(acn), name, acn / n);
  if (stats.has_acs) Print("%s acs: %ld   mean %s acs: %.2f\n", name, long(acs), name, acs / n);
  // The rate is total nodes over total seconds, not a mean of the records' rates: 100 nodes in 1
  // second and 900 in 4 give 1000 / 5 = 200 Hz.
  if (stats.has_acn && stats.has_acs && acs != 0) {
    Print("%s mean node frequency: %.2f Hz\n", name, double(acn) / double(acs));
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A count that is all digits, below a bound that keeps it an int.
std::optional<long> ParseCount(const std::string& text) {
  // Nine digits reach at most 999999999, which fits a 32-bit int. The test for an empty text is
  // needed because all_of is true of one. A sign is not a digit, so "-1" is refused, while "007"
  // is read as 7.
  if (text.empty() || text.size() > 9 || !std::ranges::all_of(text, IsDigit)) return std::nullopt;
  return long(ParseInteger(text));
}

}  // namespace

// Rounds a mate score so that the two neighbouring distances of one mate give one value. With the
// winning side to move, kMate - 5 and kMate - 4 both become kMate - 4, since 5 / 2 is 2. With the
// losing side, 4 - kMate and 5 - kMate both become 5 - kMate. Other scores are kept.
int EGEpdScore(int score) {
  if (score > kMateBound) score = kMate - 2 * ((kMate - score) / 2);
  if (score < -kMateBound) score = 2 * ((score + kMate) / 2) - (kMate - 1);
  return std::int16_t(score);
}

// The words start with the command word, so the file names are words[1] and words[2]; EGDispatch
// has checked that both are there. Returning false for an illegal record ends the run, and the
// records written before it stay in the output.
bool EGCmdPfga(GlueWords words) {
  return EPDRewriteFile(words[1], words[2], [&](EPDRecord& record, long number) {
    EPDLoadPosition(record);
    if (!EPDPositionIsLegal()) {
      Print("Record %ld of %s is not a legal position\n", number, words[1].c_str());
      return false;
    }
    ReportRecord(record, number);
    AnalyseRecord(record);
    return true;
  });
}

// Reports a record when its ce is above 30719 and the first move of its pv is missing from its bm.
// A record that lacks ce, pv or bm is passed over.
bool EGCmdPflc(GlueWords words) {
  const File input = EPDOpenInput(words[1]);
  if (!input) return false;
  EPDRecord record;
  long number = 0;
  EPDRead read;
  while ((read = EPDReadRecord(input.get(), words[1], record, number)) == EPDRead::kRecord) {
    const std::optional<std::string> ce = EPDFirstOperand(record, "ce");
    const std::optional<std::string> cook = EPDFirstOperand(record, "pv");
    const EPDOperation* best = EPDFindOperation(record, "bm");
    if (!ce || ParseInteger(*ce) <= kLongestMate || !cook || !best) continue;
    // The moves are compared as text, so pv and bm must be written in the same notation, such as
    // the canonical SAN that epdpfdr produces.
    if (std::ranges::find(best->operands, *cook, &EPDOperand::text) != best->operands.end()) {
      continue;
    }
    const std::optional<std::string> id = EPDFirstOperand(record, "id");
    Print("PFLC: record %ld:   cook: %s%s\n", number, cook->c_str(),
          id ? ("   ID: " + *id).c_str() : "");
  }
  // Reading also stops at a bad record, and the command then fails, although cooks found before it
  // have been printed.
  return read == EPDRead::kEnd;
}

bool EGCmdBfix(GlueWords words) {
  return EPDRewriteFile(words[1], words[2], [](EPDRecord& record, long) {
    EPDRecord fixed{record.position, {}};
    // The output order is ce, then pv, whatever the order in the input; an operation that is
    // missing is left out.
    for (const char* opcode : {"ce", "pv"}) {
      if (const EPDOperation* operation = EPDFindOperation(record, opcode)) {
        fixed.operations.push_back(*operation);
      }
    }
    record = std::move(fixed);
    return true;
  });
}

bool EGCmdPfdn(GlueWords words) { return EPDFileNormalize(words[1], words[2]); }
bool EGCmdPfdr(GlueWords words) { return EPDFileRepair(words[1], words[2]); }
// Here the opcode comes first, ahead of the two file names.
bool EGCmdPfop(GlueWords words) { return EPDFilePurgeOpcode(words[1], words[2], words[3]); }

bool EGCmdScor(GlueWords words) {
  EPDScoreStats stats;
  if (!EPDFileScore(words[1], stats)) return false;
  Print("total: %ld\n", long(stats.total));
  // A file without records is a success, but it must return here, before the total is used as a
  // divisor.
  if (stats.total == 0) return true;
  PrintGroup("total", stats.total, stats, stats.total_acd, stats.total_acn, stats.total_acs);
  const double total = double(stats.total);
  Print("solve: %ld   solve percent: %.2f\n", long(stats.solved), 100.0 * stats.solved / total);
  if (stats.solved) {
    PrintGroup("solve", stats.solved, stats, stats.solved_acd, stats.solved_acn, stats.solved_acs);
  }
  Print("unsol: %ld   unsol percent: %.2f\n", long(stats.unsolved), 100.0 * stats.unsolved / total);
  if (stats.unsolved) {
    PrintGroup("unsol", stats.unsolved, stats, stats.unsolved_acd, stats.unsolved_acn,
               stats.unsolved_acs);
  }
  return true;
}

bool EGCmdEnum(GlueWords words) {
  // The depth is checked before any file is opened, so a mistyped depth leaves an existing output
  // file as it was. The check also makes the later conversion to int exact.
  const std::optional<long> depth = ParseCount(words[1]);
  if (!depth || *depth > kMaxEnumerationDepth) {
    Print("The depth must be a number from 0 to %d\n", kMaxEnumerationDepth);
    return false;
  }
  EPDEnumStats stats;
  if (!EPDFileEnumerate(int(*depth), words[2], words[3], stats)) return false;
  Print("Enumeration to depth %ld totals %llu\n", *depth,
        static_cast<unsigned long long>(stats.total));
  return true;
}
