// Whole EPD files, a record a line. Each operation opens its own files and answers whether it
// succeeded; a line that is no valid record, a file that cannot be opened or written, or an output
// file that is the input file fails it with a message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/file.h"
#include "records/epd/kit/record.h"

// Rewrites every record in a standard form: the position as the board writes it, the operations
// in ASCII order of opcode, and every move operand that names a legal move in canonical SAN.
bool EPDFileNormalize(const std::string& input, const std::string& output);

// Rewrites the move operands that name legal moves, in whatever form, as canonical SAN; the
// rest of each record stays as it was.
bool EPDFileRepair(const std::string& input, const std::string& output);

// Copies the records without the operation of this opcode.
bool EPDFilePurgeOpcode(const std::string& opcode, const std::string& input,
                        const std::string& output);

struct EPDScoreStats {
  bool has_acd = false, has_acn = false, has_acs = false;
  std::int64_t total = 0, solved = 0, unsolved = 0;
  std::int64_t total_acd = 0, solved_acd = 0, unsolved_acd = 0;
  std::int64_t total_acn = 0, solved_acn = 0, unsolved_acn = 0;
  std::int64_t total_acs = 0, solved_acs = 0, unsolved_acs = 0;
};

// Scores analysed records: the "pm" move, else the first "pv" move, solves a record when it is
// one of the "bm" moves and none of the "am" moves, and the record has one of the two.
bool EPDFileScore(const std::string& file, EPDScoreStats& stats);

struct EPDEnumStats {
  std::uint64_t total = 0;  // the leaves of all records
};

// Deeper counts would take days.
constexpr int kMaxEnumerationDepth = 10;

// Counts the legal move sequences of this length from each record's position, and writes the
// record with the depth as "acd" and the count as "acn".
bool EPDFileEnumerate(int depth, const std::string& input, const std::string& output,
                      EPDEnumStats& stats);

// The pieces of the operations above, for the engine's own file words. Each says what went
// wrong on standard output.

// Opens a file to read records from.
File EPDOpenInput(const std::string& path);

// Opens a file to write to ("w") or append to ("a"); it must not be the input file, nor one of the
// program's own.
File EPDOpenOutput(const std::string& path, const char* mode, std::FILE* input = nullptr);

// The next record of the file that is not a blank line; false at the end or, having said so, at a
// line that is no valid record. `number` counts the records read.
enum class EPDRead { kRecord, kEnd, kBad };
EPDRead EPDReadRecord(std::FILE* input, const std::string& path, EPDRecord& record, long& number);

// Writes a line and its line end.
bool EPDWriteLine(std::FILE* output, const std::string& path, const std::string& line);

// Closes a written file; false, having said so, when not everything reached it.
bool EPDCloseOutput(File output, const std::string& path);

// Copies every record of the input file to the output file, each changed on the way by `change`,
// which is given the record's number. A change that fails, having said why, ends the copy: the
// records before it stay written, and the operation fails.
bool EPDRewriteFile(const std::string& input, const std::string& output,
                    const std::function<bool(EPDRecord& record, long number)>& change);
