#include "interface/commands/files.h"

#include <utility>
#include <vector>

#include "board/fen.h"
#include "board/game.h"
#include "common/file.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/text.h"
#include "interface/commands/arguments.h"
#include "interface/commands/execute.h"
#include "records/tags.h"

namespace {

constexpr std::size_t kMoveLineLength = 59;
constexpr std::size_t kMaxTitleLength = 63;

// The files that RunCommandLines is running, the innermost last, and whether an "exit" has asked
// the innermost to stop.
struct RunningFiles {
  std::vector<std::FILE*> files;
  bool exit_requested = false;
};
RunningFiles running;

// A start position as a whole FEN, with the move counters that a game record needs.
std::string FenTagValue(const std::string& position) {
  const Words fields = SplitArguments(position, " ");
  std::string value;
  for (int i = 0; i < std::min(fields.size(), 4); ++i) value += (i ? " " : "") + fields[i];
  return value + " 0 1";
}

std::string GameRecord() {
  std::string text = TagLines(TodayText());
  const int records = HistoryIndex();
  int first = 0;
  std::string start = game_state.start_position_text;
  if (records > 0 && ReadHistoryRecord(0) == kPassRecord) {
    first = 1;
    if (start.empty()) start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -";
  }
  if (!start.empty()) text += TagLine("FEN", FenTagValue(start)) + TagLine("SetUp", "1");
  text += "\n";

  std::string line;
  const auto add = [&](const std::string& item) {
    line += item;
    if (line.size() > kMoveLineLength) text += std::exchange(line, "") + "\n";
  };
  for (int record = first; record < records; ++record) {
    // Without a game-history file the moves are not known; the record ends where they do.
    const std::string move = ReadHistoryRecord(record);
    if (move.empty()) break;
    if (record % 2 == 0) add(Format("%d. ", record / 2 + 1));
    if (record == 1 && first) add("1... ");
    add((move == kPassRecord ? "--" : move) + " ");  // a side that passed makes a null move
  }
  return text + line + pgn_tags.result_text + "\n";
}

// To standard output without a name. Says whether every byte arrived.
bool WriteText(const std::string& name, const std::string& text) {
  if (name.empty()) {
    Print("%s", text.c_str());
    return std::fflush(stdout) == 0;
  }
  if (RefuseGameFile(name)) return false;
  File file = OpenFile(name, "w");
  if (!file) {
    Print("unable to open %s for write.\n", name.c_str());
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  if (CloseFile(std::move(file)) && written) return true;
  Print("unable to write %s.\n", name.c_str());
  return false;
}

bool IsRunning(std::FILE* stream) {
  for (std::FILE* open : running.files) {
    if (IsSameFile(open, stream)) return true;
  }
  return false;
}

// The line from which the entry's title is read, and the title, compared anywhere in it.
bool IsTitleLine(const std::string& line, const std::string& title) {
  return SplitArguments(line, " \t;\n")[0] == "title" && ContainsText(line, title);
}

}  // namespace

void RunCommandLines(SmpBlock& block, std::FILE* stream, const std::string& name, bool comments) {
  if (IsRunning(stream)) {
    EmitMessage(kShowAlways, "ERROR.  %s is already being read.\n", name.c_str());
    return;
  }
  running.files.push_back(stream);
  std::string line;
  while (!running.exit_requested && ReadLine(stream, line)) {
    if (comments) line = line.substr(0, line.find("->"));
    RunCommandLine(block, line);
  }
  running.exit_requested = false;
  running.files.pop_back();
}

CommandResult SaveGameCommand(const Words& words) {
  if (WriteText(words[1], GameRecord())) Print("PGN save complete.\n");
  return CommandResult::kDone;
}

CommandResult SavePositionCommand(const Words& words) {
  // During a search the root block holds a node of the tree; the game is elsewhere.
  const std::string position = FenText(GameBoard());
  const std::string& name = words[1];
  if (name == "*") {
    // The moves recorded so far lead to this position, not from it: a game that starts here is a
    // game of its own, as after a set-up.
    if (HistoryIndex() == 0) {
      game_state.start_position_text = position;
    } else if (SearchActive()) {
      return CommandResult::kBusy;
    } else {
      StartGameFrom(GameBoard());
      pgn_tags.result_text = "*";
    }
    return CommandResult::kDone;
  }
  const std::string text = "setboard " + position + "\n" + (name.empty() ? "" : "exit\n");
  if (WriteText(name, text)) Print("FEN save complete.\n");
  return CommandResult::kDone;
}

CommandResult InputCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("input <filename>");
  if (OpenCommandFile(words[1]) == OpenResult::kUnreadable) Print("file does not exist.\n");
  return CommandResult::kDone;
}

CommandResult ExitCommand() {
  if (activity.analysis_active) return CommandResult::kNotCommand;
  if (!running.files.empty()) {
    running.exit_requested = true;
  } else {
    CloseCommandFile();
  }
  EmitMessage(kShowGeneral, "\n");
  return CommandResult::kDone;
}

CommandResult LoadCommand(SmpBlock& block, const Words& words) {
  if (words.size() < 3) return PrintUsage("input <filename> title");
  const File file = OpenFile(words[1], "r");
  if (!file) {
    Print("file does not exist.\n");
    return CommandResult::kDone;
  }
  const std::string title = words[2].substr(0, kMaxTitleLength);
  std::string file_line;
  bool found = false;
  while (!found && ReadLine(file.get(), file_line)) found = IsTitleLine(file_line, title);
  while (found && ReadLine(file.get(), file_line)) {
    // Only the position is taken from the file: no other line of it is ever run.
    if (SplitArguments(file_line, " \t;\n")[0] == "setboard") {
      RunCommandLine(block, file_line);
      break;
    }
  }
  return CommandResult::kDone;
}

// The date and the result are the game's own. The round and the ratings are one word; the other
// tags take the rest of the line.
CommandResult PgnCommand(const Words& words) {
  if (words.size() < 3) return PrintUsage("pgn <tag> <value>");
  const std::string& tag = words[1];
  std::string* const store = tag == "Date" || tag == "Result" ? nullptr : TagStore(pgn_tags, tag);
  if (!store) return CommandResult::kDone;
  if (tag == "Round" || tag == "WhiteElo" || tag == "BlackElo") {
    *store = words[2];
    return CommandResult::kDone;
  }
  std::string text;
  for (const std::string& word : words.From(2).list) text += word + " ";
  text.resize(std::min(text.size(), kMaxTagLength));
  *store = text;
  return CommandResult::kDone;
}
