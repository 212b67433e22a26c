/*
 * Turns the raw arguments into an engine ready to play. Options from the command line and the
 * start-up file run as commands on root_block, in two passes sorted by InPass: directories are set
 * before PrepareEngine opens files, and the rest finds a position and tables to act on. Within a
 * pass the command line runs first, so the start-up file has the last word.
 */
#include "interface/startup.h"

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "book/files.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/limits.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_table.h"
#include "interface/commands/personality.h"
#include "interface/commands/table.h"
#include "interface/game_flow.h"
#include "interface/new_game.h"
#include "records/epd/glue.h"
#include "search/hash_tables.h"
#include "search/settings.h"

namespace {

constexpr const char* kStartupFileName = ".veskarrc";
constexpr const char* kDefaultPersonality = "veskar.vmt";

enum class Pass {
  kBeforePreparing,  // only what must be known before the files and tables are made
  kAfterPreparing,   // everything else
};

void ReadDirectoriesFromEnvironment() {
  const std::pair<const char*, std::string*> variables[] = {
      {"VESKAR_BOOK_PATH", &file_paths.bookpath},
      {"VESKAR_LOG_PATH", &file_paths.logpath},
      {"VESKAR_TB_PATH", &file_paths.tbpath}};
  for (const auto& [name, path] : variables) {
    // An unset variable leaves the path as it was, one set to nothing empties it, and an overlong
    // value is cut.
    if (const char* value = std::getenv(name)) *path = std::string(value).substr(0, kMaxPathLength);
  }
}

std::string FirstWord(const std::string& line) {
  return SplitArguments(line, CommandSeparators(line))[0];
}

// The first pass takes the directories, which the preparation uses, and on the command line the
// log setting, which it gives once more in the second. A line is judged by its command word, not
// by what its arguments happen to contain.
bool InPass(const std::string& line, Pass pass, bool log_in_both) {
  const std::string word = FirstWord(line);
  // So "tbpath /tb" passes only before preparing, while "log off" passes both times from the
  // command line but only afterwards from the start-up file.
  const bool directory = word == "logpath" || word == "bookpath" || word == "tbpath";
  if (pass == Pass::kAfterPreparing) return !directory;
  return directory || (log_in_both && word == "log");
}

void RunOption(const std::string& option, const char* source) {
  if (RunCommandLine(root_block, option) == CommandResult::kNotCommand) {
    Print("ERROR \"%s\" is unknown %s option\n", option.c_str(), source);
  }
}

void RunArguments(const std::vector<std::string>& arguments, Pass pass) {
  for (const std::string& argument : arguments) {
    // Each argument is a whole command, so "log off" must arrive as one argument. A lone "c" is
    // skipped silently.
    if (argument == "c" || !InPass(argument, pass, true)) continue;
    if (pass == Pass::kAfterPreparing) {
      EmitMessage(kShowGeneral, "(info) command line option \"%s\"\n", argument.c_str());
    }
    RunOption(argument.substr(0, kMaxLineLength), "command-line");
    shown_position = GameBoard();
  }
}

std::string HomeStartupFile() {
  // The home directory comes from the user's password entry, not from HOME; without an entry the
  // result is empty.
  const passwd* const user = getpwuid(getuid());
  return user && user->pw_dir ? std::string(user->pw_dir) + "/" + kStartupFileName : "";
}

bool OpenStartupFile() {
  if (OpenCommandFile(kStartupFileName) == OpenResult::kOpened) return true;
  const std::string home = HomeStartupFile();
  return !home.empty() && OpenCommandFile(home) == OpenResult::kOpened;
}

// A line "exit" closes the file, and ends the pass.
void RunStartupFile(Pass pass) {
  if (!OpenStartupFile()) return;
  // Measured with the start-up file already open. If it is 1, a command that opens another file
  // raises it to 2 and reading goes on; at 0 the start-up file itself has closed. The last loop
  // closes whatever is still open, so that no leftover lines reach later input.
  const int depth = CommandFileDepth();
  std::string line;
  while (CommandFileDepth() >= depth && WaitInputLine(line) == InputResult::kLine) {
    if (InPass(line, pass, false)) RunOption(line, "rc-file");
  }
  while (CommandFileDepth() >= depth) CloseCommandFile();
}

void AllocateTables() {
  // A failed allocation is reported and start-up goes on, whereas a missing history file ends the
  // program.
  if (!ResizeTransRefTable(kDefaultTransRefEntries)) {
    EmitMessage(kShowGeneral,
                "AlignedMalloc() failed, not enough memory (primary trans/ref table).\n");
  }
  ResizePathTable(kDefaultPathEntries);
  if (!ResizePawnTable(kDefaultPawnEntries)) {
    EmitMessage(kShowGeneral, "AlignedMalloc() failed, not enough memory (pawn hash table).\n");
  }
  ClearHashTables();
}

void OpenFirstGameFiles() {
  OpenGameFiles();
  if (!game_files.game_stream) {
    Print("ERROR, unable to open game history file, exiting\n");
    StopThreadsAndExit(1);
  }
}

void PrepareEngine() {
  BuildMagicTables();
  PrepareEvaluation();
  SetGamePosition(StartBoard());
  game_state.full_move_number = 1;
  EGStartup();
  OpenBookFiles();
  OpenFirstGameFiles();
  AllocateTables();
}

void LoadDefaultPersonality() {
  // Opened only to see whether it is there; its absence passes without a message.
  if (!OpenFile(kDefaultPersonality, "r")) return;
  EmitMessage(kShowAlways, "using default personality file \"%s\"\n", kDefaultPersonality);
  LoadPersonality(root_block, kDefaultPersonality);
}

}  // namespace

void StartUp(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  ReadDirectoriesFromEnvironment();
  if (std::getenv("VESKAR_XBOARD") || (!arguments.empty() && arguments[0] == "xboard")) {
    // This asks xboard to keep waiting for the feature list, so it must go out before the slower
    // preparation.
    EmitMessage(kShowAlways, "feature done=0\n");
    game_flow.feature_done_sent = false;
  }
  RunArguments(arguments, Pass::kBeforePreparing);
  RunStartupFile(Pass::kBeforePreparing);
  PrepareEngine();
  RunArguments(arguments, Pass::kAfterPreparing);
  shown_position = GameBoard();
  epd_glue.glue_ready = true;
  // StartGameFiles reads this flag, so command-line options alone must not count as a game played.
  game_state.moves_played = false;
  RunStartupFile(Pass::kAfterPreparing);
  // xboard may send SIGINT to get attention, which would by default kill the process. Either pass
  // can set the mode, hence the test after both.
  if (display_settings.xboard_mode) std::signal(SIGINT, SIG_IGN);
  EmitMessage(kShowGeneral, "\nVeskar v%s (%d cpus)\n\n", version_text, SearchThreadCount());
  // Copied after both passes, so that each new game returns to the user's options.
  SaveNewGameDefaults();
  LoadDefaultPersonality();
}
