// The words that show or load a position, and those of the game record and its PGN.
#include <algorithm>
#include <limits>

#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/text.h"
#include "records/epd/kit/current.h"
#include "records/epd/kit/files.h"
#include "records/epd/words.h"

namespace {

constexpr std::size_t kLineLimit = 80;  // a line of moves stays below it

// Looks the name up in the roster and, when it is unknown, prints the list of names itself, so
// callers can fail without a message of their own.
std::optional<int> RosterTag(const std::string& name) {
  const std::optional<int> tag = EPDRosterIndex(name);
  if (!tag) {
    Print("Unknown tag name; available tag names are:\n");
    for (const std::string_view known : kRosterTagNames) {
      Print("   %s\n", std::string(known).c_str());
    }
  }
  return tag;
}

// A file that cannot be opened has only the fault line to say so.
bool WritePGN(const std::string& path, const char* mode) {
  // The text is made and the path checked before the file is opened, since opening with "w"
  // empties an existing file at once.
  const std::optional<std::string> text = EGHostGamePGN();
  if (!text || RefuseGameFile(path)) return false;
  File output = OpenFile(path, mode);
  if (!output) return false;
  const bool written = std::fputs(text->c_str(), output.get()) >= 0;
  // The close stands first in the && so that it runs even after a failed write; a failure of
  // either makes the result false.
  return EPDCloseOutput(std::move(output), path) && written;
}

}  // namespace

bool EGCmdDsml(GlueWords) {
  // The order matters: moves are generated for the toolkit's current position, so the engine's
  // must be copied there first.
  EGCopyHostPosition();
  EPDGenerateMoves();
  EPDSortMovesBySAN();
  const std::vector<EPDMove>& moves = EPDCurrentMoves();
  if (moves.empty()) {
    Print("No moves are available.\n");
    return true;
  }
  if (moves.size() == 1) {
    Print("There is 1 move available.\n");
  } else {
    Print("There are %zu moves available.\n", moves.size());
  }
  std::string line;
  for (const EPDMove& move : moves) {
    const std::string san = EPDMoveToSAN(move);
    // The 1 counts the blank before the move: a line of 75 characters takes a move of 3 (79) but
    // not one of 4 (80), which starts the next line.
    if (line.size() + san.size() + 1 < kLineLimit) {
      line += ' ' + san;
    } else {
      Print("%s\n", line.c_str());
      line = san;
    }
  }
  if (!line.empty()) Print("%s\n", line.c_str());
  return true;
}

bool EGCmdShow(GlueWords) {
  EGCopyHostPosition();
  Print("%s\n", EPDCurrentText().c_str());
  return true;
}

bool EGCmdLrec(GlueWords words) {
  const std::string& path = words[1];
  if (!IsIntegerText(words[2])) {
    Print("The line number must be a number, not \"%s\"\n", words[2].c_str());
    return false;
  }
  // One beyond 64 bits is beyond any file's end as well.
  const std::int64_t wanted =
      ReadInteger(words[2]).value_or(std::numeric_limits<std::int64_t>::max());
  if (wanted < 1) {
    Print("The line number must be 1 or more\n");
    return false;
  }
  const File input = OpenFile(path, "r");  // only the fault line says that it cannot be read
  if (!input) return false;
  SkipByteOrderMark(input.get());
  std::string line;
  LineRead read = LineRead::kLine;
  for (std::int64_t number = 0; number < wanted && read != LineRead::kEnd;) {
    read = ReadBoundedLine(input.get(), line);
    if (read == LineRead::kTooLong) {
      // Drops the rest of the long line, which would otherwise be counted as further lines; the
      // starting 0 only lets the loop begin.
      for (int c = 0; c != EOF && c != '\n';) c = std::getc(input.get());
    }
    if (read != LineRead::kEnd) ++number;
  }
  if (read == LineRead::kEnd) {
    // Shows the number as typed, because `wanted` may hold the 64-bit maximum in its place.
    Print("%s has no line %s\n", path.c_str(), words[2].c_str());
    return false;
  }
  if (read == LineRead::kTooLong) {
    Print("Line %ld of %s is longer than %zu characters\n", long(wanted), path.c_str(),
          kMaxLineLength);
    return false;
  }
  const std::optional<EPDRecord> record = EPDDecodeText(line);
  if (!record) {
    Print("Line %ld of %s is not a valid EPD record\n", long(wanted), path.c_str());
    return false;
  }
  EPDLoadPosition(*record);
  return EGSetHostPosition();
}

// Mode "a" adds the game after what the file holds, while "w" below replaces it.
bool EGCmdApgn(GlueWords words) { return WritePGN(words[1], "a"); }
bool EGCmdSpgn(GlueWords words) { return WritePGN(words[1], "w"); }

bool EGCmdDpgn(GlueWords) {
  const std::optional<std::string> text = EGHostGamePGN();
  if (text) Print("%s", text->c_str());
  return text.has_value();
}

bool EGCmdDstr(GlueWords) {
  if (!epd_glue.glue_game) return false;
  Print("%s", EPDRosterText(*epd_glue.glue_game).c_str());
  return true;
}

bool EGCmdDtpv(GlueWords words) {
  const std::optional<int> tag = RosterTag(words[1]);
  // Without a game record this fails silently.
  if (!tag || !epd_glue.glue_game) return false;
  Print("[%s \"%s\"]\n", words[1].c_str(),
        std::string(EPDRosterValue(*epd_glue.glue_game, *tag)).c_str());
  return true;
}

bool EGCmdStpv(GlueWords words) {
  const std::optional<int> tag = RosterTag(words[1]);
  if (!tag || !epd_glue.glue_game) return false;
  std::string value = words[2];
  // Underscores stand for blanks within the one parameter: "New_York" is stored as "New York", so
  // a value set here cannot keep an underscore.
  std::ranges::replace(value, '_', ' ');
  EPDSetTag(*epd_glue.glue_game, *tag, value);
  return true;
}
