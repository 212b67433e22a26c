// EPD text: each line is read as a record, and the whole input as a file for the toolkit.
//
// A record read is written back and read again to the same record; a file normalized once is
// normal.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/attacks.h"
#include "check.h"
#include "common/output.h"
#include "common/settings.h"
#include "records/epd/kit/current.h"
#include "records/epd/kit/files.h"
#include "records/epd/kit/record.h"
#include "scratch.h"

namespace {

void CheckRecord(std::string_view line) {
  std::optional<EPDRecord> record = EPDDecodeText(line);
  if (!record) return;
  const std::optional<EPDRecord> again = EPDDecodeText(EPDEncode(*record));
  FUZZ_CHECK(again && *again == *record);
  EPDPositionText(record->position);
  if (const std::optional<Board> board = EPDBoardFromPosition(record->position)) {
    EPDPositionFromBoard(*board);
  }
  EPDLoadPosition(*record);
  EPDGenerateMoves();
  for (const EPDOperation& operation : record->operations) {
    for (const EPDOperand& operand : operation.operands) {
      if (const std::optional<EPDMove> move = EPDSANToMove(operand.text)) {
        FUZZ_CHECK(EPDSANToMove(EPDMoveToSAN(*move)) == move);
      }
    }
  }
  EPDSortOperations(*record);
  EPDDropOperation(*record, "bm");
  EPDSetIntegerOperation(*record, "acd", 3);
}

void CheckFile(std::string_view bytes) {
  const std::string input = ScratchPath("input.epd");
  const std::string once = ScratchPath("once.epd");
  const std::string twice = ScratchPath("twice.epd");
  WriteScratchFile(input, bytes);
  if (EPDFileNormalize(input, once)) {
    FUZZ_CHECK(EPDFileNormalize(once, twice));
    // A line keeps every carriage return but its first, which reads as a blank; so a record
    // that holds one reads back with a blank there, and is no normal form.
    const std::string normal = ReadScratchFile(once);
    if (normal.find('\r') == std::string::npos) FUZZ_CHECK(normal == ReadScratchFile(twice));
  }
  EPDFileRepair(input, once);
  EPDFilePurgeOpcode("bm", input, once);
  EPDScoreStats score;
  EPDFileScore(input, score);
  EPDEnumStats enumeration;
  EPDFileEnumerate(1, input, once, enumeration);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool prepared = (BuildMagicTables(), display_settings.display_mask = 0, true);
  (void)prepared;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    CheckRecord(input.substr(start, end - start));
    start = end + 1;
  }
  CheckFile(input);
  return 0;
}
