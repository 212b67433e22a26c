#include "interface/commands/table.h"

#include <cstdlib>
#include <string>
#include <variant>

#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "interface/commands/arguments.h"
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

// A handler takes what it reads and nothing more: the words of its line, the game's block when it
// plays on it or runs further lines, or nothing at all. The two that read the line itself, the
// variant's echo and the paths, which split it in two ways, take the line instead of its words.
using BareHandler = CommandResult (*)();
using WordsHandler = CommandResult (*)(const Words& words);
using BlockOnlyHandler = CommandResult (*)(SmpBlock& block);
using BlockHandler = CommandResult (*)(SmpBlock& block, const Words& words);
using LineHandler = CommandResult (*)(std::string_view line);
using Handler =
    std::variant<BareHandler, WordsHandler, BlockOnlyHandler, BlockHandler, LineHandler>;

struct Command {
  std::string_view word;
  Match match;
  DuringSearch during_search;
  Handler handler;
  // For a command whose words keep more inside them than the line's own split leaves, the
  // separators that its words are split at instead.
  std::string_view own_separators = {};
  // Whether the line's own split keeps its '/' already: the command reads a file name, or a name
  // or tag text kept as typed, from the words it is chosen by.
  bool keeps_slashes = false;
};

constexpr std::string_view kPaths = " \t=";     // a path keeps its '/' and ';'
constexpr std::string_view kSlashes = " \t;=";  // a position or a path keeps its '/'
constexpr std::string_view kSpaces = " \t;";    // a mask or a file name keeps its '=' and '/'

constexpr auto kPrefix = Match::kPrefix;
constexpr auto kExact = Match::kExact;
constexpr auto kRuns = DuringSearch::kRuns;
constexpr auto kRefused = DuringSearch::kRefused;
constexpr auto kRestart = DuringSearch::kRestart;
constexpr auto kHandler = DuringSearch::kHandler;
constexpr auto kStatus = DuringSearch::kStatus;

// The first entry that matches wins, so the order decides what a shortened word means: "a" is
// "accepted", "e" is "easy", "m" is "move", "s" is "smpgroup". The benchmark, the endgame tables,
// their cache and the log replace what a running search uses, so they wait for it to end. The book
// and learning do not: the probe has read what it needs before the search begins, and creation
// replays its games on a board of its own. During a search "?" tells the engine's own search to
// move now, "mn" takes only its whole form, and "." shows how far the search has come.
// clang-format off
constexpr Command kCommands[] = {
    {".",           kPrefix,            kStatus,   DotCommand},
    {"accepted",    kPrefix,            kRuns,     IgnoredCommand},
    {"adaptive",    kPrefix,            kRuns,     AdaptiveCommand},
    {"alarm",       kPrefix,            kRuns,     AlarmCommand},
    {"analyze",     kPrefix,            kRefused,  AnalyzeCommand},
    {"annotate",    kPrefix,            kRefused,  AnnotateCommand, kSpaces},
    {"annotateh",   kPrefix,            kRefused,  AnnotateCommand, kSpaces},
    {"annotatet",   kPrefix,            kRefused,  AnnotateCommand, kSpaces},
    {"batch",       kPrefix,            kHandler,  BatchCommand},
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
    {"book",        kExact,             kRuns,     BookWordsCommand, kSpaces},
    {"create",      Match::kSecondWord, kRuns,     BookWordsCommand, kSpaces, true},
    {"channel",     kPrefix,            kRuns,     ChannelCommand, kSpaces},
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
    {"evtest",      kPrefix,            kRefused,  EvaluationTestCommand, {}, true},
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
    {"input",       kPrefix,            kRefused,  InputCommand, kPaths},
    {"info",        kPrefix,            kRuns,     InfoCommand},
    {"kibitz",      kPrefix,            kRuns,     KibitzCommand},
    {"learn",       kPrefix,            kRuns,     LearnCommand},
    {"level",       kPrefix,            kRuns,     LevelCommand},
    {"linelength",  kPrefix,            kRuns,     LineLengthCommand},
    {"list",        kPrefix,            kRuns,     ListCommand, {}, true},
    {"load",        kPrefix,            kRefused,  LoadCommand, kPaths},
    {"log",         kPrefix,            kRefused,  LogCommand, kPaths},
    {"smpgroup",    kPrefix,            kRuns,     SmpGroupCommand},
    {"smpmt",       kPrefix,            kHandler,  ThreadsCommand},
    {"mt",          kPrefix,            kHandler,  ThreadsCommand},
    {"cores",       kPrefix,            kHandler,  ThreadsCommand},
    {"smpnice",     kPrefix,            kRuns,     SmpNiceCommand},
    {"smproot",     kPrefix,            kRuns,     SmpRootCommand},
    {"smpsn",       kPrefix,            kRuns,     SmpSplitNodesCommand},
    {"memory",      kPrefix,            kHandler,  MemoryCommand},
    {"mn",          kPrefix,            kHandler,  MoveNumberCommand},
    {"mode",        kPrefix,            kRuns,     ModeCommand},
    {"name",        kPrefix,            kRuns,     NameCommand, {}, true},
    {"new",         kPrefix,            kHandler,  NewCommand},
    {"noise",       kPrefix,            kRuns,     NoiseCommand},
    {"operator",    kPrefix,            kRuns,     OperatorCommand},
    {"otime",       kPrefix,            kRuns,     OtimeCommand},
    {"output",      kPrefix,            kRuns,     OutputCommand},
    {"personality", kPrefix,            kRuns,     PersonalityCommand, kSlashes},
    {"logpath",     kPrefix,            kRuns,     PathCommand},
    {"bookpath",    kPrefix,            kRuns,     PathCommand},
    {"tbpath",      kPrefix,            kRuns,     PathCommand},
    {"perf",        kPrefix,            kRefused,  PerfCommand},
    {"perft",       kPrefix,            kRefused,  PerftCommand},
    {"pgn",         kPrefix,            kRuns,     PgnCommand, {}, true},
    {"ping",        kExact,             kRuns,     PingCommand},
    {"playother",   kExact,             kHandler,  PlayOtherCommand},
    {"ponder",      kPrefix,            kRefused,  PonderCommand},
    {"post",        kExact,             kRuns,     PostCommand},
    {"nopost",      kExact,             kRuns,     NoPostCommand},
    {"protover",    kExact,             kRuns,     ProtoverCommand},
    {"random",      kPrefix,            kRuns,     XboardNoiseCommand},
    {"rating",      kPrefix,            kRuns,     RatingCommand},
    {"remove",      kExact,             kRefused,  RemoveCommand},
    {"reset",       kPrefix,            kHandler,  ResetCommand},
    {"read",        kPrefix,            kRefused,  ReadCommand, kPaths},
    {"reada",       kPrefix,            kRefused,  ReadCommand, kPaths},
    {"rejected",    kPrefix,            kRuns,     RejectedCommand},
    {"resign",      kPrefix,            kRuns,     ResignCommand},
    {"result",      kPrefix,            kRuns,     ResultCommand, kSlashes},
    {"savegame",    kPrefix,            kRuns,     SaveGameCommand, kPaths},
    {"savepos",     kPrefix,            kHandler,  SavePositionCommand, kPaths},
    {"scale",       kExact,             kRuns,     ScaleCommand},
    {"search",      kPrefix,            kRefused,  SearchMoveCommand},
    {"settc",       kPrefix,            kRefused,  SettcCommand},
    {"setboard",    kPrefix,            kRefused,  SetBoardCommand, kSlashes},
    {"",            Match::kPlacement,  kRefused,  FenLineCommand, kSlashes},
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
    {"test",        kPrefix,            kRefused,  TestCommand, kSlashes},
    {"time",        kPrefix,            kHandler,  TimeCommand},
    {"timebook",    kPrefix,            kRuns,     TimebookCommand},
    {"timeleft",    kPrefix,            kRuns,     TimeleftCommand},
    {"trace",       kPrefix,            kRuns,     TraceCommand},
    {"tt",          kPrefix,            kHandler,  TimeTestCommand},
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

CommandResult Refusal(DuringSearch during_search) {
  return during_search == DuringSearch::kRestart ? CommandResult::kRestart : CommandResult::kBusy;
}

// Commands at the console hand the rest of the line to the shell: running it is the command's
// purpose. An interface never sends one, so there it is ignored.
CommandResult ShellEscape(std::string_view line) {
  if (!display_settings.xboard_mode) {
    std::fflush(stdout);
    if (std::system(std::string(line.substr(line.find('!') + 1)).c_str()) == -1) {
      Print("ERROR.  unable to start a shell.\n");
    }
  }
  return CommandResult::kDone;
}

// The words that the command's handler takes: those of the line's own split, or of the command's.
Words HandlerWords(const Command& command, std::string_view line, const Words& words) {
  return command.own_separators.empty() ? words : SplitArguments(line, command.own_separators);
}

const Command* CommandOfLine(std::string_view line) {
  return SelectCommand(WordAt(line, 0, kSlashes), WordAt(line, 1, kSlashes));
}

CommandResult Call(const Handler& handler, SmpBlock& block, std::string_view line,
                   const Words& words) {
  struct Caller {
    SmpBlock& block;
    std::string_view line;
    const Words& words;
    CommandResult operator()(BareHandler handler) const { return handler(); }
    CommandResult operator()(WordsHandler handler) const { return handler(words); }
    CommandResult operator()(BlockOnlyHandler handler) const { return handler(block); }
    CommandResult operator()(BlockHandler handler) const { return handler(block, words); }
    CommandResult operator()(LineHandler handler) const { return handler(line); }
  };
  return std::visit(Caller{block, line, words}, handler);
}

// The command of a line that is not empty and no comment.
CommandResult Dispatch(SmpBlock& block, std::string_view line, const Words& words) {
  if (epd_glue.glue_ready && EGIsGlueCommand(line)) {
    if (SearchActive()) return CommandResult::kBusy;
    EGDispatch(line);
    return CommandResult::kDone;
  }
  if (line.starts_with('!')) return ShellEscape(line);

  const Command* command = SelectCommand(words[0], words[1]);
  if (!command) return CommandResult::kNotCommand;
  const DuringSearch during = command->during_search;
  if ((during == kRefused || during == kRestart) && SearchActive()) return Refusal(during);
  return Call(command->handler, block, line, HandlerWords(*command, line, words));
}

}  // namespace

std::string_view CommandSeparators(std::string_view line) {
  constexpr int kFenSlashes = 7;
  if (CountCharacter(line, '/') >= kFenSlashes) return kSlashes;
  const Command* command = CommandOfLine(line);
  return command && command->keeps_slashes ? kSlashes : " \t;=/";
}

Words CommandArguments(std::string_view line) {
  const Words words = SplitArguments(line, CommandSeparators(line));
  const Command* command = words.empty() ? nullptr : SelectCommand(words[0], words[1]);
  return command ? HandlerWords(*command, line, words) : words;
}

DuringSearch CommandDuringSearch(std::string_view line) {
  const Command* command = CommandOfLine(line);
  return command ? command->during_search : DuringSearch::kRuns;
}

// Lines that run lines, such as a personality file that loads itself, stop at this depth below the
// line that began them.
constexpr int kDeepestNesting = 32;

CommandResult RunCommandLine(SmpBlock& block, std::string_view given) {
  static int nesting = 0;  // one count: only the main thread runs lines
  // A copy: a command that searches may leave a line of its own where this one came from.
  const std::string line(given);
  const Words words = SplitArguments(line, CommandSeparators(line));
  if (words.empty() || words[0][0] == '#') return CommandResult::kDone;
  if (nesting > kDeepestNesting) {
    EmitMessage(kShowAlways, "ERROR.  commands run one another too deeply: \"%.*s\" ignored.\n",
                int(line.size()), line.data());
    return CommandResult::kDone;
  }
  ++nesting;
  const CommandResult result = Dispatch(block, line, words);
  --nesting;
  return result;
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
