/*
 * Lets a user read and change the engine's weights and search settings by number. A single table
 * ties each number to a description, the addresses of its values and their permitted range, and
 * reading, checking, storing and printing all go through it. A search setting is written at once.
 * A weight waits in personality_edits while a search runs, and ApplyPendingTerms later writes all
 * waiting weights together and renews what was computed from the old ones.
 */
#include "evaluate/personality.h"

#include <map>
#include <variant>

#include "board/make_move.h"
#include "common/output.h"
#include "common/threads.h"
#include "evaluate/evaluate.h"
#include "evaluate/mobility.h"
#include "evaluate/pawn_table.h"
#include "evaluate/search_terms.h"
#include "evaluate/weights.h"

namespace {

// Where a term's values live, in the order in which a user gives them. A search setting may change
// at any time, a weight only between searches.
using Cell = std::variant<int*, Shared<int>*>;
using Cells = std::vector<Cell>;

// Adds the cells of one phase; a plain number counts as middlegame.
void Collect(int& value, int Phased::*phase, Cells& cells) {
  // Term collects once for each phase; taking a plain number in the first pass only keeps it from
  // being listed twice.
  if (phase == &Phased::mg) cells.push_back(&value);
}
void Collect(Shared<int>& value, int Phased::*phase, Cells& cells) {
  if (phase == &Phased::mg) cells.push_back(&value);
}
// Unlike a plain number, a Phased value adds a cell in both passes, its middlegame half in the
// first and its endgame half in the second.
void Collect(Phased& value, int Phased::*phase, Cells& cells) { cells.push_back(&(value.*phase)); }

// Recurses through nested arrays down to single values. As a pass handles one phase, 8 Phased
// values become 16 cells: 0 to 7 for the middlegame, 8 to 15 for the endgame.
template <typename T, std::size_t size>
void Collect(std::array<T, size>& values, int Phased::*phase, Cells& cells) {
  for (T& value : values) Collect(value, phase, cells);
}

struct Range {
  int least, most;
};

constexpr Range kCentipawns = {-10'000, 10'000};
constexpr Range kPlies = {0, kMaxPly};
// A bishop covers at most 14 squares with its own, so weights of -1000 sum to -14000, which
// BishopScore doubles to -28000. The base, doubled as well, has to fit in what remains down to
// -32768.
constexpr Range kMobility = {-1000, 1000};  // the sum of a slider's must fit its mobility table
constexpr Range kDefects = {0, 50};         // those of three files must fit a byte

// Named because CheckValues gives this term a test beyond its range.
constexpr int kRookMobilityTerm = 74;

// Cell i belongs to value i in each list of values that is read or stored. A heading has no cells.
struct Row {
  PersonalityTerm term;
  Cells cells;
  Range range;
};

Row Heading(int number, const char* name) {
  return {{number, Format("%-37s", name), TermKind::kHeading, 0}, {}, {}};
}

// The middlegame pass must come first: the boards and rows in TermTableText are cut out by
// position on that assumption. The size is counted from the cells, so it follows the storage: 1
// for a plain number, 2 for a Phased one.
template <typename Storage>
Row Term(int number, const char* name, TermKind kind, Storage& storage, Range range = kCentipawns) {
  Row row = Heading(number, name);
  Collect(storage, &Phased::mg, row.cells);
  Collect(storage, &Phased::eg, row.cells);
  row.term.kind = kind;
  row.term.size = int(row.cells.size());
  row.range = range;
  return row;
}

// Built on the first call and kept, so references to its rows stay valid. The cells point into the
// live weights and settings rather than holding copies. A term's kind has to suit the shape of its
// storage, because TermTableText slices the values by kind without looking at their number.
const std::vector<Row>& Rows() {
  using enum TermKind;
  static const std::vector<Row> rows = {
      Heading(0, "search options"),
      Term(1, "check extension", kValue, search_terms.check_extension_plies, {0, 8}),
      Term(2, "null-move reduction", kValue, search_terms.null_reduction, kPlies),
      Term(3, "LMR min distance to frontier", kValue, search_terms.reduction_min_distance, kPlies),
      Term(4, "LMR min reduction", kValue, search_terms.early_reduction, kPlies),
      Term(5, "LMR max reduction", kValue, search_terms.late_reduction, kPlies),
      Term(6, "prune depth", kValue, search_terms.prune_depth,
           {0, int(search_terms.prune_margin.size())}),
      Term(7, "prune margin [remain_depth]", kRow, search_terms.prune_margin),
      Heading(10, "raw piece values"),
      Term(11, "pawn value", kPair, material_values[kPawn]),
      Term(12, "knight value", kPair, material_values[kKnight]),
      Term(13, "bishop value", kPair, material_values[kBishop]),
      Term(14, "rook value", kPair, material_values[kRook]),
      Term(15, "queen value", kPair, material_values[kQueen]),
      Heading(20, "miscellaneous scoring values"),
      Term(21, "wtm bonus", kPair, weights.wtm_bonus),
      Term(22, "draw score", kValue, search_terms.engine_draw_value),
      Term(23, "skill level setting", kValue, search_terms.skill_level, {1, kFullSkill}),
      Heading(30, "pawn evaluation"),
      Term(31, "pawn piece/square table (white)", kPhasedBoards, weights.pawn_square_table),
      Term(32, "pawn duo", kPair, weights.pawn_duo),
      Term(33, "pawn isolated", kPair, weights.pawn_isolated),
      Term(34, "pawn weak", kPair, weights.pawn_weak),
      Term(35, "outside passed pawn", kPair, weights.outside_passed_pawn),
      Term(36, "hidden passed pawn", kPair, weights.hidden_passed_pawn),
      Term(37, "doubled pawn", kPair, weights.doubled_pawn),
      Term(38, "candidate passed pawn [rank]", kTwoRows, weights.candidate_passed_pawn),
      Term(39, "passed pawn [rank]", kTwoRows, weights.passed_pawn_bonus),
      Term(40, "passed pawn blocked by enemy [rank]", kTwoRows, weights.passed_pawn_blocked_enemy),
      Term(41, "passed pawn blocked by friend [rank]", kTwoRows,
           weights.passed_pawn_blocked_friend),
      Term(42, "passed pawn connected [rank]", kTwoRows, weights.passed_pawn_connected),
      Term(43, "passed pawn obstructed [rank]", kRow, weights.passed_pawn_obstructed),
      Term(44, "passed pawn far away [rank]", kRow, weights.passed_pawn_far_away),
      Term(45, "passed pawn not far away [rank]", kRow, weights.passed_pawn_not_far_away),
      Term(46, "pawn can promote", kValue, weights.pawn_can_promote),
      Heading(50, "knight scoring"),
      Term(51, "knight piece/square table (white)", kPhasedBoards, weights.knight_square_table),
      Term(52, "knight outpost [square]", kBoards, weights.knight_outpost),
      Term(53, "knight king tropism [distance]", kRow, weights.knight_tropism),
      Term(54, "knight mobility", kRow, weights.knight_mobility_weights, kMobility),
      Heading(60, "bishop scoring"),
      Term(61, "bishop piece/square table (white)", kPhasedBoards, weights.bishop_square_table),
      Term(62, "bishop king tropism [distance]", kRow, weights.bishop_tropism),
      Term(63, "bishop mobility/square table", kRow, weights.bishop_mobility_weights, kMobility),
      Term(64, "bishop outpost [square]", kBoards, weights.bishop_outpost),
      Term(65, "bishop with wing pawns", kPair, weights.bishop_wing_pawns),
      Term(66, "bishop trapped", kValue, weights.bishop_trapped),
      Heading(70, "rook scoring"),
      Term(71, "rook half open file", kPair, weights.rook_half_open_file),
      Term(72, "rook open file", kPair, weights.rook_open_file),
      Term(73, "rook king tropism [distance]", kRow, weights.rook_tropism),
      Term(kRookMobilityTerm, "rook mobility/square table", kRow, weights.rook_mobility_weights,
           {0, 5}),
      Term(75, "rook on 7th", kPair, weights.rook_on_seventh),
      Term(76, "rook behind passed pawn", kTwoRows, weights.rook_behind_passed_pawn),
      Term(77, "rook trapped", kValue, weights.rook_trapped),
      Heading(80, "queen scoring"),
      Term(81, "queen piece/square table (white)", kPhasedBoards, weights.queen_square_table),
      Term(82, "queen king tropism [distance]", kRow, weights.queen_tropism),
      Heading(90, "king scoring"),
      Term(91, "king piece/square normal", kBoards, weights.king_square_normal),
      Term(92, "king piece/square kside pawns", kBoards, weights.king_square_kside),
      Term(93, "king piece/square qside pawns", kBoards, weights.king_square_qside),
      Term(94, "king safety pawn-shield vector", kTwoRows, weights.king_shield_vector),
      Term(95, "king safety tropism vector", kTwoRows, weights.king_tropism_vector),
      Term(96, "king safe open file [file]", kRow, weights.king_open_file, kDefects),
      Term(97, "king safe half-open file [file]", kRow, weights.king_half_open_file, kDefects),
      Term(98, "king king tropism (endgame)", kValue, weights.king_king_tropism),
      Heading(100, "development scoring"),
      Term(101, "development thematic", kValue, weights.development_thematic),
      Term(102, "development losing castle rights", kValue, weights.development_lost_castle),
      Term(103, "development not castled", kValue, weights.development_not_castled),
  };
  return rows;
}

// The number must be in the table, as the search result is dereferenced without a test for the
// end. The numbers in PersonalityTerms all come from these rows.
const Row& RowOf(int number) {
  return *std::ranges::find(Rows(), number, [](const Row& row) { return row.term.number; });
}

// What a personality change keeps until the weights may change: a search reads the weights it
// began with to its end.
struct PersonalityEdits {
  // A second change to the same term replaces the first, so one list at most waits for each
  // number.
  std::map<int, std::vector<int>> pending_terms;  // by term number
} personality_edits;

// Takes no more values than the row has cells. The visit assigns through whichever pointer type
// the cell holds, so weights and search settings share this loop.
void Store(const Row& row, const std::vector<int>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::visit([&](auto* cell) { *cell = values[i]; }, row.cells[i]);
  }
}

// Runs before anything is stored, so a refusal leaves the old values whole. The list must not be
// empty, because minmax needs at least one element.
bool CheckValues(const Row& row, const std::vector<int>& values) {
  const auto [least, most] = std::ranges::minmax(values);
  if (least < row.range.least || most > row.range.most) {
    EmitMessage(kShowAlways, "ERROR.  values of evaluation term %d must be from %d to %d\n",
                row.term.number, row.range.least, row.range.most);
    return false;
  }
  // The range test above has to come first: it rules out negative weights, which
  // FitsRookMobilityCurve does not allow for. Weights of 0, 0, 0, 0 pass the range but are refused
  // here.
  if (row.term.number == kRookMobilityTerm &&
      !FitsRookMobilityCurve({values[0], values[1], values[2], values[3]})) {
    EmitMessage(kShowAlways, "ERROR.  these values take a rook off its mobility curve\n");
    return false;
  }
  return true;
}

// The width is a minimum: a longer number is printed in full and pushes the rest of its line to
// the right.
std::string Numbers(std::span<const int> values, int width) {
  std::string text;
  for (const int value : values) text += Format("%*d ", width, value);
  return text;
}

// Reads the first 64 values of each span, so a longer span may be passed. Square 0 is a1 and the
// eighth rank is printed first, starting at index 8 * 7 = 56.
std::string ShowTermSquareTables(std::span<const int> first, std::span<const int> second) {
  std::string text =
      "    ----------- Middlegame -----------   "
      "    ------------- Endgame -----------\n";
  for (int rank = kRank8; rank >= kRank1; --rank) {
    text += "    " + Numbers(first.subspan(8 * rank, 8), 3) + Format("  |  %d  |", rank + 1) +
            "  " + Numbers(second.subspan(8 * rank, 8), 3) + "\n";
  }
  return text +
         "    ----------------------------------       ---------------------------------\n"
         "      a   b   c   d   e   f   g   h        "
         "      a   b   c   d   e   f   g   h\n";
}

// Needs at least 8 values; with the 16 of a phased row, the first 8 are the middlegame and the
// last 8 the endgame.
std::string ShowTermFileTables(std::span<const int> values) {
  return "    ----------- Middlegame ------------ "
         "    ------------- Endgame ------------\n"
         "    " +
         Numbers(values.first(8), 3) + "  |     |" + "  " + Numbers(values.last(8), 3) + "\n";
}

}  // namespace

// Copied from the rows once and kept for the rest of the run, so the span, and the pointers that
// FindTerm takes from it, stay valid.
std::span<const PersonalityTerm> PersonalityTerms() {
  static const std::vector<PersonalityTerm> personality_terms = [] {
    std::vector<PersonalityTerm> terms;
    for (const Row& row : Rows()) terms.push_back(row.term);
    return terms;
  }();
  return personality_terms;
}

const PersonalityTerm* FindTerm(int number) {
  const auto terms = PersonalityTerms();
  const auto term = std::ranges::find(terms, number, &PersonalityTerm::number);
  return term != terms.end() && term->kind != TermKind::kHeading ? &*term : nullptr;
}

// A waiting change comes before the value in force, so during a search this returns what the user
// last set, not what the search is using.
std::vector<int> TermValues(const PersonalityTerm& term) {
  auto& pending = personality_edits.pending_terms;
  if (pending.contains(term.number)) return pending[term.number];
  std::vector<int> values;
  for (const Cell& cell : RowOf(term.number).cells) {
    values.push_back(std::visit([](auto* value) -> int { return *value; }, cell));
  }
  return values;
}

bool SetTermValues(const PersonalityTerm& term, const std::vector<int>& values) {
  const Row& row = RowOf(term.number);
  if (!CheckValues(row, values)) return false;
  // The first cell speaks for the whole row, since a term's cells all come from one storage object
  // and so have one type.
  if (std::holds_alternative<Shared<int>*>(row.cells[0])) {
    Store(row, values);
  } else if (values != TermValues(term)) {
    // Reached only if the values differ from the latest ones, waiting or in force. With 5 in force
    // and 10 waiting, a request for 5 replaces the 10; a comparison with the weight itself would
    // have missed it.
    personality_edits.pending_terms[term.number] = values;
    if (!SearchIsRunning()) ApplyPendingTerms();
  }
  return true;
}

// Must not run while a search is reading the weights. With nothing waiting it returns at once, and
// the pawn table keeps its entries.
void ApplyPendingTerms() {
  if (personality_edits.pending_terms.empty()) return;
  // All waiting terms are written before the renewal below, which therefore runs once for the
  // whole batch.
  for (const auto& [number, values] : personality_edits.pending_terms) Store(RowOf(number), values);
  personality_edits.pending_terms.clear();
  PrepareEvaluation();
  // Pawn entries hold scores made with the old weights but are matched by pawn key alone, so they
  // would still be accepted if they were not cleared.
  ClearPawnTable();
  RebuildPositionState(root_block.board_state, root_block.ply_state[0]);
}

std::string TermTableText(const PersonalityTerm& term) {
  // Held in a local because the spans below only point into it.
  const std::vector<int> storage = TermValues(term);
  const std::span<const int> values = storage;
  switch (term.kind) {
    case TermKind::kPhasedBoards:  // White's boards
      // Of 256 values, 64 to 127 are White's middlegame board and 192 to 255 White's endgame
      // board. The first span runs on past its board, but only its first 64 values are read.
      return ShowTermSquareTables(values.subspan(kSquareCount), values.last(kSquareCount));
    case TermKind::kBoards:
      return ShowTermSquareTables(values, values.last(kSquareCount));
    case TermKind::kTwoRows:
      return ShowTermFileTables(values);
    default:
      return "   " + Numbers(values, 4) + "\n";
  }
}
