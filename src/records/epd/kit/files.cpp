/*
 * Reads EPD files record by record and either rewrites them to a second file or adds up their
 * analysis results. EPDRewriteFile is the common loop: it opens both files, hands each record to a
 * change function and writes the result, and normalizing, repairing, purging and enumerating
 * differ in that function. A bad record, a refused change or a failed write ends the run with
 * false. Work on moves goes through the toolkit's single current position, so normalizing,
 * repairing and scoring replace that position.
 */
#include "records/epd/kit/files.h"

#include <algorithm>
#include <functional>

#include "board/legality.h"
#include "common/file.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/text.h"
#include "records/epd/kit/current.h"

namespace {

// Each operand is a move of the record's position.
constexpr std::string_view kMoveOpcodes[] = {"am", "bm", "pm", "sm"};
// The operands are a line of moves from the record's position.
constexpr std::string_view kLineOpcodes[] = {"pv", "sv"};

bool IsOneOf(std::string_view opcode, std::span<const std::string_view> opcodes) {
  return std::ranges::find(opcodes, opcode) != opcodes.end();
}

// A null input means that no file is being read, and then any path passes.
bool WritesOverInput(const std::string& path, std::FILE* input) {
  return input && NamesFile(path, input);
}

// Rewrites the operands that name moves in canonical SAN.
void CanonicalMoves(EPDRecord& record) {
  for (EPDOperation& operation : record.operations) {
    const bool line = IsOneOf(operation.opcode, kLineOpcodes);
    if (!line && !IsOneOf(operation.opcode, kMoveOpcodes)) continue;
    // Loaded anew for each operation, because a line before it has moved the position on. For an
    // illegal position no move is found and the operands stay as they are.
    EPDLoadPosition(record);
    for (EPDOperand& operand : operation.operands) {
      // A quoted operand is a string and not a move, so it is never parsed.
      const std::optional<EPDMove> move =
          operand.quoted ? std::nullopt : EPDSANToMove(operand.text);
      // In a bm of "e4 zz d4" the unreadable zz is skipped and d4 is still rewritten. In a pv it
      // ends the work, and the operands after it keep their text.
      if (!move) {
        if (line) break;  // the rest of the line has no position to be read in
        continue;
      }
      // The SAN belongs to the position before the move, while the next operand of a line is read
      // in the position after it.
      operand.text = EPDMoveToSAN(*move);
      if (line) EPDExecute(*move);
    }
  }
}

// Whether two operands of one position name the same move.
bool SameMove(const EPDRecord& record, const std::string& a, const std::string& b) {
  EPDLoadPosition(record);
  const auto first = EPDSANToMove(a), second = EPDSANToMove(b);
  // Comparing moves makes two spellings of one move equal. If either text can't be read as a move,
  // the texts themselves must match.
  return first && second ? first->move == second->move : a == b;
}

bool AmongMoves(const EPDRecord& record, const EPDOperation& operation, const std::string& move) {
  return std::ranges::any_of(operation.operands, [&](const EPDOperand& operand) {
    return SameMove(record, operand.text, move);
  });
}

// The move judged is pm, or the first of pv when there is no pm. It must be among the bm moves if
// there are any, and not among the am moves if there are any. A record with neither bm nor am, or
// with no move to judge, counts as unsolved.
bool IsSolved(const EPDRecord& record) {
  auto move = EPDFirstOperand(record, "pm");
  if (!move) move = EPDFirstOperand(record, "pv");
  const EPDOperation* best = EPDFindOperation(record, "bm");
  const EPDOperation* avoid = EPDFindOperation(record, "am");
  if (!move || (!best && !avoid)) return false;
  return (!best || AmongMoves(record, *best, *move)) &&
         (!avoid || !AmongMoves(record, *avoid, *move));
}

// Adds an analysis count to the total and to the record's group.
void AddCount(const EPDRecord& record, std::string_view opcode, bool solved, bool& present,
              std::int64_t& total, std::int64_t& solved_sum, std::int64_t& unsolved_sum) {
  const std::optional<std::string> value = EPDFirstOperand(record, opcode);
  // A missing operation leaves the flag alone, so it stays false only if no record of the file has
  // the opcode.
  if (!value) return;
  present = true;
  // A negative count is taken as 0, so that it can't lower the sums.
  const std::int64_t count = std::max<std::int64_t>(ParseInteger(*value), 0);
  total += count;
  (solved ? solved_sum : unsolved_sum) += count;
}

}  // namespace

File EPDOpenInput(const std::string& path) {
  File file = OpenFile(path, "r");
  if (!file) {
    Print("Can't open %s for reading\n", path.c_str());
  } else {
    // Left in place, the mark would become part of the first record's text.
    SkipByteOrderMark(file.get());
  }
  return file;
}

File EPDOpenOutput(const std::string& path, const char* mode, std::FILE* input) {
  // Tested before the file is opened, because opening the input with mode "w" would empty it
  // before it was read.
  if (WritesOverInput(path, input)) {
    Print("Can't write %s: it is the file being read\n", path.c_str());
    return nullptr;
  }
  if (RefuseGameFile(path)) return nullptr;
  File file = OpenFile(path, mode);
  if (!file) Print("Can't open %s for writing\n", path.c_str());
  return file;
}

// The caller starts number at 0 and keeps it between calls. The record is replaced only when
// kRecord is returned.
EPDRead EPDReadRecord(std::FILE* input, const std::string& path, EPDRecord& record, long& number) {
  std::string line;
  for (;;) {
    const LineRead read = ReadBoundedLine(input, line);
    if (read == LineRead::kEnd) return EPDRead::kEnd;
    if (read == LineRead::kLine && line.find_first_not_of(" \t") == std::string::npos) continue;
    // Counted before the checks, so that the messages below name the record that failed.
    ++number;
    if (read == LineRead::kTooLong) {
      Print("Record %ld of %s is longer than %zu characters\n", number, path.c_str(),
            kMaxLineLength);
      return EPDRead::kBad;
    }
    std::optional<EPDRecord> decoded = EPDDecodeText(line);
    if (!decoded) {
      Print("Record %ld of %s is not a valid EPD record\n", number, path.c_str());
      return EPDRead::kBad;
    }
    record = std::move(*decoded);
    return EPDRead::kRecord;
  }
}

// Flushing after each line shows a full disk at the record concerned, and keeps finished records
// in the file if a long run stops later.
bool EPDWriteLine(std::FILE* output, const std::string& path, const std::string& line) {
  if (std::fprintf(output, "%s\n", line.c_str()) >= 0 && std::fflush(output) == 0) return true;
  Print("Can't write %s\n", path.c_str());
  return false;
}

// Takes over the file and closes it. The result matters because closing can be the moment when a
// last write fails.
bool EPDCloseOutput(File output, const std::string& path) {
  if (CloseFile(std::move(output))) return true;
  Print("Can't write %s\n", path.c_str());
  return false;
}

bool EPDRewriteFile(const std::string& input_path, const std::string& output_path,
                    const std::function<bool(EPDRecord&, long)>& change) {
  const File input = EPDOpenInput(input_path);
  if (!input) return false;
  File output = EPDOpenOutput(output_path, "w", input.get());
  if (!output) return false;
  EPDRecord record;
  long number = 0;
  EPDRead read = EPDRead::kEnd;
  bool written = true;
  // Testing written first stops the loop before another record is read once a change or a write
  // has failed.
  while (written &&
         (read = EPDReadRecord(input.get(), input_path, record, number)) == EPDRead::kRecord) {
    // When the change function returns false, the record is not written.
    written = change(record, number) && EPDWriteLine(output.get(), output_path, EPDEncode(record));
  }
  // Closing stands first so that it happens, and is reported, even after a failure. Success also
  // needs the input to have been read to its end, not to a bad record.
  return EPDCloseOutput(std::move(output), output_path) && written && read == EPDRead::kEnd;
}

bool EPDFileNormalize(const std::string& input, const std::string& output) {
  return EPDRewriteFile(input, output, [](EPDRecord& record, long) {
    // A position that is not legal gives no board and is kept in the form it was read.
    if (const auto board = EPDBoardFromPosition(record.position)) {
      record.position = EPDPositionFromBoard(*board);
    }
    CanonicalMoves(record);
    EPDSortOperations(record);
    return true;
  });
}

bool EPDFileRepair(const std::string& input, const std::string& output) {
  return EPDRewriteFile(input, output, [](EPDRecord& record, long) {
    CanonicalMoves(record);
    return true;
  });
}

bool EPDFilePurgeOpcode(const std::string& opcode, const std::string& input,
                        const std::string& output) {
  return EPDRewriteFile(input, output, [&](EPDRecord& record, long) {
    EPDDropOperation(record, opcode);
    return true;
  });
}

bool EPDFileScore(const std::string& path, EPDScoreStats& stats) {
  // Cleared first, so that a caller may use the same statistics for another file.
  stats = {};
  const File input = EPDOpenInput(path);
  if (!input) return false;
  EPDRecord record;
  long number = 0;
  EPDRead read = EPDRead::kEnd;
  while ((read = EPDReadRecord(input.get(), path, record, number)) == EPDRead::kRecord) {
    // Judged once for each record, so the counts and the sums put it in the same group, and solved
    // and unsolved always add up to the total.
    const bool solved = IsSolved(record);
    ++stats.total;
    ++(solved ? stats.solved : stats.unsolved);
    AddCount(record, "acd", solved, stats.has_acd, stats.total_acd, stats.solved_acd,
             stats.unsolved_acd);
    AddCount(record, "acn", solved, stats.has_acn, stats.total_acn, stats.solved_acn,
             stats.unsolved_acn);
    AddCount(record, "acs", solved, stats.has_acs, stats.total_acs, stats.solved_acs,
             stats.unsolved_acs);
  }
  return read == EPDRead::kEnd;
}

bool EPDFileEnumerate(int depth, const std::string& input, const std::string& output,
                      EPDEnumStats& stats) {
  stats = {};
  // Refused before the output is opened, since opening it for writing would empty it.
  if (depth < 0 || depth > kMaxEnumerationDepth) {
    Print("The depth must be from 0 to %d\n", kMaxEnumerationDepth);
    return false;
  }
  return EPDRewriteFile(input, output, [&](EPDRecord& record, long) {
    const std::optional<Board> board = EPDBoardFromPosition(record.position);
    // One illegal position ends the whole enumeration, and the total then covers the records
    // before it.
    if (!board) {
      Print("Illegal position: %s\n", EPDPositionText(record.position).c_str());
      return false;
    }
    // From the standard initial position, depth 2 gives 20 x 20 = 400, which is written as acd 2
    // and acn 400 and added to the total.
    const std::uint64_t count = CountLeafMoves(*board, depth);
    stats.total += count;
    EPDSetIntegerOperation(record, "acd", depth);
    EPDSetIntegerOperation(record, "acn", std::int64_t(count));
    return true;
  });
}
