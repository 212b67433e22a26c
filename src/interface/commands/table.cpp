#include "interface/commands/table.h"

#include <cstdlib>

#include "common/game_state.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "interface/commands/book.h"
#include "interface/commands/clock.h"
#include "interface/commands/display.h"
#include "interface/commands/files.h"
#include "interface/commands/game.h"
#include "interface/commands/limits.h"
#include "interface/commands/measure.h"
#include "interface/commands/personality.h"
#include "interface/commands/records.h"
#include "interface/commands/settings.h"
#include "interface/commands/tablebase.h"
#include "interface/commands/xboard.h"
#include "records/epd/glue.h"

namespace {

enum class Match {
  kPrefix,      // the typed word is the command word or a leading part of it
  kExact,       // the whole word only
  kNotEd,       // as kPrefix, but "ed" alone is no command
  kSecondWord,  // the second word is the command word, whole
  kPlacement,   // the first word is the placement field of a FEN position
};

enum class DuringSearch {
  kRuns,     // also between the nodes of a running search
  kRefused,  // answered kBusy, and nothing changes
  kRestart,  // answered kRestart: the search must end before it can run
  kHandler,  // the handler knows better when it is harmless
};

using Handler = CommandResult (*)(SmpBlock&);

struct Command {
  std::string_view word;
  Match match;
  DuringSearch during_search;
  Handler handler;
};

constexpr auto kPrefix = Match::kPrefix;
constexpr auto kExact = Match::kExact;
constexpr auto kRuns = DuringSearch::kRuns;
constexpr auto kRefused = DuringSearch::kRefused;
constexpr auto kRestart = DuringSearch::kRestart;
constexpr auto kHandler = DuringSearch::kHandler;

// The first entry that matches wins, so the order decides what a shortened word means: "a" is
// "accepted", "e" is "easy", "m" is "move", "s" is "smpgroup". The benchmark, the endgame tables,
// their cache and the log replace what a running search uses, so they wait for it to end. The book
// and learning do not: the probe has read what it needs before the search begins, and creation
// replays its games on a board of its own.
// clang-format off
constexpr Command kCommands[] = {
    {".",           kPrefix,            kRuns,     DotCommand},
    {"accepted",    kPrefix,            kRuns,     IgnoredCommand},
    {"adaptive",    kPrefix,            kRuns,     AdaptiveCommand},
    {"alarm",       kPrefix,            kRuns,     AlarmCommand},
    {"analyze",     kPrefix,            kRefused,  AnalyzeCommand},
    {"annotate",    kPrefix,            kRefused,  AnnotateCommand},
    {"annotateh",   kPrefix,            kRefused,  AnnotateCommand},
    {"annotatet",   kPrefix,            kRefused,  AnnotateCommand},
    {"batch",       kPrefix,            kRuns,     BatchCommand},
    {"beep",        kPrefix,            kRuns,     XboardNoiseCommand},
    {"bench",       kPrefix,            kRefused,  BenchCommand},
    {"bench1",      kPrefix,            kRefused,  BenchCommand},
    {"bench-1",     kPrefix,            kRefused,  BenchCommand},
    {"bench2",      kPrefix,            kRefused,  BenchCommand},
    {"bench-2",     kPrefix,            kRefused,  BenchCommand},
    {"bench3",      kPrefix,            kRefused,  BenchCommand},
    {"bench-3",     kPrefix,            kRefused,  BenchCommand},
    {"bench+1",     kPrefix,            kRefused,  BenchCommand},
    {"bench+2",     kPrefix,            kRefused,  BenchCommand},
    {"bench+3",     kPrefix,            kRefused,  BenchCommand},
    {"bk",          kPrefix,            kRuns,     BookHintCommand},
    {"white",       kExact,             kRefused,  WhiteCommand},
    {"black",       kExact,             kRefused,  BlackCommand},
    {"bogus",       kPrefix,            kRuns,     XboardNoiseCommand},
    {"bookw",       kExact,             kRuns,     BookWeightsCommand},
    {"book",        kExact,             kRuns,     BookOptionsCommand},
    {"create",      Match::kSecondWord, kRuns,     BookCreateCommand},
    {"channel",     kPrefix,            kRuns,     ChannelCommand},
    {"cache",       kPrefix,            kRefused,  CacheCommand},
    {"clock",       kPrefix,            kRuns,     ClockCommand},
    {"computer",    kPrefix,            kRuns,     ComputerCommand},
    {"display",     kPrefix,            kRuns,     DisplayCommand},
    {"depth",       kExact,             kRuns,     SearchDepthCommand},
    {"draw",        kPrefix,            kRuns,     DrawCommand},
    {"easy",        kPrefix,            kHandler,  EasyCommand},
    {"echo",        kPrefix,            kRuns,     IgnoredCommand},
    {"title",       kPrefix,            kRuns,     IgnoredCommand},
    {"edit",        Match::kNotEd,      kRefused,  EditCommand},
    {"egtb",        kPrefix,            kHandler,  EgtbCommand},
    {"end",         kPrefix,            kRuns,     EndCommand},
    {"quit",        kPrefix,            kRuns,     EndCommand},
    {"eot",         kPrefix,            kRuns,     IgnoredCommand},
    {"evtest",      kPrefix,            kRefused,  EvaluationTestCommand},
    {"exit",        kPrefix,            kRuns,     ExitCommand},
    {"flag",        kExact,             kRuns,     FlagCommand},
    {"flip",        kPrefix,            kRefused,  FlipCommand},
    {"flop",        kPrefix,            kRefused,  FlopCommand},
    {"force",       kPrefix,            kRestart,  ForceCommand},
    {"go",          kPrefix,            kRefused,  GoCommand},
    {"move",        kPrefix,            kRefused,  GoCommand},
    {"history",     kPrefix,            kRuns,     HistoryCommand},
    {"hard",        kPrefix,            kRuns,     HardCommand},
    {"hash",        kPrefix,            kRefused,  HashCommand},
    {"phash",       kPrefix,            kRefused,  PathHashCommand},
    {"hashp",       kPrefix,            kRefused,  PawnHashCommand},
    {"help",        kPrefix,            kRuns,     HelpCommand},
    {"hint",        kExact,             kRuns,     HintCommand},
    {"input",       kPrefix,            kRefused,  InputCommand},
    {"info",        kPrefix,            kRuns,     InfoCommand},
    {"kibitz",      kPrefix,            kRuns,     KibitzCommand},
    {"learn",       kPrefix,            kRuns,     LearnCommand},
    {"level",       kPrefix,            kRuns,     LevelCommand},
    {"linelength",  kPrefix,            kRuns,     LineLengthCommand},
    {"list",        kPrefix,            kRuns,     ListCommand},
    {"load",        kPrefix,            kRefused,  LoadCommand},
    {"log",         kPrefix,            kRefused,  LogCommand},
    {"smpgroup",    kPrefix,            kRuns,     SmpGroupCommand},
    {"smpmt",       kPrefix,            kHandler,  ThreadsCommand},
    {"mt",          kPrefix,            kHandler,  ThreadsCommand},
    {"cores",       kPrefix,            kHandler,  ThreadsCommand},
    {"smpnice",     kPrefix,            kRuns,     SmpNiceCommand},
    {"smproot",     kPrefix,            kRuns,     SmpRootCommand},
    {"smpsn",       kPrefix,            kRuns,     SmpSplitNodesCommand},
    {"memory",      kPrefix,            kRuns,     MemoryCommand},
    {"mn",          kPrefix,            kRuns,     MoveNumberCommand},
    {"mode",        kPrefix,            kRuns,     ModeCommand},
    {"name",        kPrefix,            kRuns,     NameCommand},
    {"new",         kPrefix,            kHandler,  NewCommand},
    {"noise",       kPrefix,            kRuns,     NoiseCommand},
    {"operator",    kPrefix,            kRuns,     OperatorCommand},
    {"otime",       kPrefix,            kRuns,     OtimeCommand},
    {"output",      kPrefix,            kRuns,     OutputCommand},
    {"personality", kPrefix,            kRuns,     PersonalityCommand},
    {"logpath",     kPrefix,            kRuns,     PathCommand},
    {"bookpath",    kPrefix,            kRuns,     PathCommand},
    {"tbpath",      kPrefix,            kRuns,     PathCommand},
    {"perf",        kPrefix,            kRefused,  PerfCommand},
    {"perft",       kPrefix,            kRefused,  PerftCommand},
    {"pgn",         kPrefix,            kRuns,     PgnCommand},
    {"ping",        kExact,             kRuns,     PingCommand},
    {"playother",   kExact,             kRuns,     PlayOtherCommand},
    {"ponder",      kPrefix,            kRefused,  PonderCommand},
    {"post",        kExact,             kRuns,     PostCommand},
    {"nopost",      kExact,             kRuns,     NoPostCommand},
    {"protover",    kExact,             kRuns,     ProtoverCommand},
    {"random",      kPrefix,            kRuns,     XboardNoiseCommand},
    {"rating",      kPrefix,            kRuns,     RatingCommand},
    {"remove",      kExact,             kRefused,  RemoveCommand},
    {"reset",       kPrefix,            kHandler,  ResetCommand},
    {"read",        kPrefix,            kRefused,  ReadCommand},
    {"reada",       kPrefix,            kRefused,  ReadCommand},
    {"rejected",    kPrefix,            kRuns,     RejectedCommand},
    {"resign",      kPrefix,            kRuns,     ResignCommand},
    {"result",      kPrefix,            kRuns,     ResultCommand},
    {"savegame",    kPrefix,            kRuns,     SaveGameCommand},
    {"savepos",     kPrefix,            kRuns,     SavePositionCommand},
    {"scale",       kExact,             kRuns,     ScaleCommand},
    {"search",      kPrefix,            kRefused,  SearchMoveCommand},
    {"settc",       kPrefix,            kRefused,  SettcCommand},
    {"setboard",    kPrefix,            kRefused,  SetBoardCommand},
    {"",            Match::kPlacement,  kRefused,  FenLineCommand},
    {"score",       kPrefix,            kRefused,  ScoreCommand},
    {"sd",          kPrefix,            kRuns,     SearchDepthCommand},
    {"show",        kPrefix,            kRuns,     ShowCommand},
    {"skill",       kPrefix,            kRuns,     SkillCommand},
    {"sn",          kPrefix,            kRuns,     SearchNodesCommand},
    {"speech",      kPrefix,            kRuns,     SpeechCommand},
    {"st",          kExact,             kRuns,     SearchTimeCommand},
    {"surplus",     kPrefix,            kRuns,     SurplusCommand},
    {"swindle",     kPrefix,            kRuns,     SwindleCommand},
    {"tags",        kPrefix,            kRuns,     TagsCommand},
    {"test",        kPrefix,            kRefused,  TestCommand},
    {"time",        kPrefix,            kHandler,  TimeCommand},
    {"timebook",    kPrefix,            kRuns,     TimebookCommand},
    {"timeleft",    kPrefix,            kRuns,     TimeleftCommand},
    {"trace",       kPrefix,            kRuns,     TraceCommand},
    {"tt",          kPrefix,            kRuns,     TimeTestCommand},
    {"undo",        kExact,             kRefused,  UndoCommand},
    {"usage",       kPrefix,            kRuns,     UsageCommand},
    {"variant",     kPrefix,            kRefused,  VariantCommand},
    {"whisper",     kPrefix,            kRuns,     WhisperCommand},
    {"wild",        kPrefix,            kRuns,     WildCommand},
    {"white",       kPrefix,            kRefused,  WhiteCommand},
    {"xboard",      kPrefix,            kRuns,     XboardCommand},
    {"winboard",    kPrefix,            kRuns,     XboardCommand},
    {"?",           kExact,             kRuns,     MoveNowCommand},
};
// clang-format on

constexpr int kMinimumPlacementSlashes = 4;

// The words a command is chosen by: the first, and the second for book creation.
bool Matches(const Command& command, std::string_view first, std::string_view second) {
  switch (command.match) {
    case Match::kPrefix:
      return MatchCommandWord(command.word, first);
    case Match::kExact:
      return first == command.word;
    case Match::kNotEd:
      return first != "ed" && MatchCommandWord(command.word, first);
    case Match::kSecondWord:
      return second == command.word;
    case Match::kPlacement:
      return CountCharacter(first, '/') >= kMinimumPlacementSlashes;
  }
  return false;
}

const Command* SelectCommand(std::string_view first, std::string_view second) {
  for (const Command& command : kCommands) {
    if (Matches(command, first, second)) return &command;
  }
  return nullptr;
}

// The word of the line at `index`, without the messages of a full split: the line has not been
// judged yet.
std::string_view WordAt(std::string_view line, int index, std::string_view separators) {
  std::size_t start = line.find_first_not_of(separators);
  for (; index > 0 && start != std::string_view::npos; --index)
    start = line.find_first_not_of(separators, line.find_first_of(separators, start));
  if (start == std::string_view::npos) return {};
  return line.substr(start, line.find_first_of(separators, start) - start);
}

// Commands that read a file name, or a name or tag text that is kept as typed, from the first
// split, so that split must leave its '/' alone.
bool KeepsSlashes(const Command& command) {
  return command.handler == BookCreateCommand || command.handler == EvaluationTestCommand ||
         command.handler == ListCommand || command.handler == PgnCommand ||
         command.handler == NameCommand;
}

CommandResult Refusal(DuringSearch during_search) {
  return during_search == DuringSearch::kRestart ? CommandResult::kRestart : CommandResult::kBusy;
}

// Commands at the console hand the rest of the line to the shell: running it is the command's
// purpose. An interface never sends one, so there it is ignored.
CommandResult ShellEscape() {
  if (!xboard_mode) {
    std::fflush(stdout);
    if (std::system(command_line.substr(command_line.find('!') + 1).c_str()) == -1) {
      Print("ERROR.  unable to start a shell.\n");
    }
  }
  return CommandResult::kDone;
}

}  // namespace

bool SearchInProgress() { return own_search_active || ponder_search_active; }

std::string_view CommandSeparators(std::string_view line) {
  constexpr int kFenSlashes = 7;
  constexpr std::string_view kKeepingSlashes = " \t;=";
  if (CountCharacter(line, '/') >= kFenSlashes) return kKeepingSlashes;
  const Command* command =
      SelectCommand(WordAt(line, 0, kKeepingSlashes), WordAt(line, 1, kKeepingSlashes));
  return command && KeepsSlashes(*command) ? kKeepingSlashes : " \t;=/";
}

// Lines that run lines, such as a personality file that loads itself, stop at this depth.
constexpr int kDeepestNesting = 32;

CommandResult ExecuteCommand(SmpBlock& block) {
  static int nesting = 0;
  arg_words = SplitArguments(command_line, CommandSeparators(command_line));
  if (arg_words.empty() || arg_words[0][0] == '#') return CommandResult::kDone;
  if (nesting >= kDeepestNesting) {
    EmitMessage(kShowAlways, "ERROR.  commands run one another too deeply: \"%s\" ignored.\n",
                command_line.c_str());
    return CommandResult::kDone;
  }
  ++nesting;
  const CommandResult result = DispatchCommand(block);
  --nesting;
  return result;
}

CommandResult DispatchCommand(SmpBlock& block) {
  if (epd_glue.glue_ready && EGIsGlueCommand()) {
    if (SearchInProgress()) return CommandResult::kBusy;
    EGDispatch(block);
    return CommandResult::kDone;
  }
  if (command_line.starts_with('!')) return ShellEscape();
  if (arg_words.empty()) return CommandResult::kNotCommand;

  const Command* command = SelectCommand(arg_words[0], arg_words[1]);
  if (!command) return CommandResult::kNotCommand;
  const bool refused = command->during_search != kRuns && command->during_search != kHandler;
  if (refused && SearchInProgress()) return Refusal(command->during_search);
  return command->handler(block);
}

std::vector<std::string_view> CommandWords() {
  std::vector<std::string_view> words;
  for (const Command& command : kCommands) {
    if (!command.word.empty()) words.push_back(command.word);
  }
  return words;
}

bool MatchCommandWord(std::string_view command, std::string_view typed) {
  return command.starts_with(typed);
}

CommandResult RunCommandLine(SmpBlock& block, std::string_view line) {
  command_line = line;
  return ExecuteCommand(block);
}
