/*
 * Runs the console commands that show things or change how they are shown: the board, the display
 * classes, help pages, the score table, the move history and the log. Each handler takes the split
 * command line or nothing, changes shared state such as display_settings, interface_settings,
 * book_settings or game_files, and returns kDone whether or not the words made sense. Output goes
 * either through Print or through EmitMessage with a display class, and the mask that "display"
 * edits decides which classes are seen. Handlers that read files lean on the helpers above them:
 * HelpCommand finds a topic and ShowHelpText prints on from there, while LogCommand hands a line
 * count to ShowLogTail.
 */
#include "interface/commands/display.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <vector>

#include "board/game.h"
#include "book/settings.h"
#include "common/file.h"
#include "common/history.h"
#include "common/input.h"
#include "common/output.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "evaluate/breakdown.h"
#include "evaluate/pawn_table.h"
#include "interface/commands/arguments.h"
#include "interface/commands/clock.h"
#include "interface/settings.h"
#include "records/tags.h"
#include "search/hash_tables.h"
#include "search/settings.h"

namespace {

// The bits that a change of one class may leave in the mask. After "everything" has stored
// kShowAlways, the next class change trims the mask to these twelve bits. The two bits of
// kShowNothing (0xc00) lie inside 0xfff, so they survive such a change.
constexpr int kDisplayBits = 0xfff;
constexpr int kShowNothing = 0xc00;  // beyond every class: only what is always shown
constexpr int kLinesPerPage = 23;
constexpr const char* kHelpFile = "veskar.hlp";
constexpr const char* kInstalledDataFolder = "share/veskar";

// One row of the display table: the mask bit, the word that is typed for it, and two texts.
// set_message ends in its own newline and must also read well after "don't ", since clearing a
// class prints the same text with that prefix. The listing has no newline, because
// ListDisplayClasses adds it.
struct DisplayClass {
  int bit;
  const char* word;
  const char* set_message;
  const char* listing;
};

// The order of the rows decides which class an abbreviation reaches, so a new row can change what
// a short word means. A new bit must also lie between kShowTime and kShowPlyOne, or "display *"
// will not list it.
constexpr DisplayClass kDisplayClasses[] = {
    {kShowTime, "time", "display time for moves played in game.\n", "display time for moves"},
    {kShowChanges, "changes", "display PV each time it changes.\n",
     "display variation when it changes."},
    {kShowVariation, "variation", "display PV at end of each iteration.\n",
     "display variation at end of iteration."},
    {kShowStats, "stats", "display statistics at end of each search.\n",
     "display basic search stats."},
    {kShowExtendedStats, "extstats", "display extended statistics at end of each search.\n",
     "display extended search stats."},
    {kShowMoveNumbers, "movenum", "display move numbers in variations.\n",
     "display move numbers in variations."},
    {kShowMoves, "moves", "display ply-1 moves as they are searched.\n",
     "display ply-1 moves as they are searched."},
    {kShowGeneral, "general", "display informational messages.\n", "display general messages."},
    {kShowNodes, "nodes", "display ply-1 node counts after each iteration.\n",
     "display ply-1 node counts every iteration."},
    {kShowPlyOne, "ply1", "display ply-1 moves/evaluations.\n",
     "display ply-1 moves and evaluations."},
};

// Sets or clears the class whose word, or "no" and its word, the typed word begins. The classes
// are tried in the order of their words, "movenum" before "moves".
bool ChangeDisplayClass(const std::string& typed) {
  for (const DisplayClass& display_class : kDisplayClasses) {
    const std::string word = display_class.word;
    // The plain word is tried before its "no" form within a row, and a row is finished before the
    // next is looked at. "nomov" therefore fails against "movenum" but matches "nomovenum", and
    // clears that class without reaching "moves".
    for (const bool set : {true, false}) {
      if (!MatchesWord(set ? word : "no" + word, typed)) continue;
      const int mask = set ? display_settings.display_mask | display_class.bit
                           : display_settings.display_mask & ~display_class.bit;
      // The mask is stored before the message goes out, so the message is already subject to the
      // new setting.
      display_settings.display_mask = mask & kDisplayBits;
      EmitMessage(kShowGeneral, "%s%s", set ? "" : "don't ", display_class.set_message);
      return true;
    }
  }
  return false;
}

// Walks the mask bit by bit by shifting, so the lines come out in the order of the bits, not of
// the table. A set bit that has no row prints nothing.
void ListDisplayClasses() {
  for (int bit = kShowTime; bit <= kShowPlyOne; bit <<= 1) {
    if (!(display_settings.display_mask & bit)) continue;
    for (const DisplayClass& display_class : kDisplayClasses) {
      if (display_class.bit == bit) Print("%s\n", display_class.listing);
    }
  }
}

// Prints the lines that follow up to "<end>", a page at a time. During a search the text comes
// in one piece: the main thread that would wait for the key is the one that searches, and a
// search that cannot read its input can neither stop nor move.
void ShowHelpText(std::FILE* file) {
  // Taken once at the start: the whole text is either paged or not.
  const bool paged = !SearchIsRunning();
  std::string line;
  for (int shown = 0; ReadLine(file, line) && line != "<end>";) {
    Print("%s\n", line.c_str());
    if (++shown % kLinesPerPage == 0 && paged) {
      Print("<return> for more...");
      // The prompt has no newline, so it could stay in the output buffer while the program waits
      // for the key.
      std::fflush(stdout);
      WaitForReturnKey();
    }
  }
}

// Prints one row of the score table: the blended total, then for each side the blend, the
// middlegame and the endgame value. The two sides are added, not subtracted, so the black term
// must arrive with its sign already seen from White's side; both are printed from that view.
void ShowScoreLine(const char* label, const BySide<Phased>& term, int phase) {
  const Phased white = term[kWhite], black = term[kBlack];
  const auto text = [](int score) { return ScoreText(score, kWhite); };
  EmitMessage(kShowGeneral, "%s%s  |", label,
              text(Blend(white, phase) + Blend(black, phase)).c_str());
  EmitMessage(kShowGeneral, " %s %s %s  |", text(Blend(white, phase)).c_str(),
              text(white.mg).c_str(), text(white.eg).c_str());
  EmitMessage(kShowGeneral, " %s %s %s  |\n", text(Blend(black, phase)).c_str(),
              text(black.mg).c_str(), text(black.eg).c_str());
}

// The last `count` lines of the log, to the file or to standard output.
void ShowLogTail(std::int64_t count, const std::string& target) {
  // The log is read back through a second stream, so lines still buffered in the open one must
  // first be written out, or the newest would be missing from the tail.
  if (log_stream) std::fflush(log_stream.get());
  const File log = OpenFile(game_files.log_file_name, "r");
  if (!log) {
    Print("file %s does not exist.\n", game_files.log_file_name.c_str());
    return;
  }
  std::deque<std::string> tail;
  std::string line;
  while (count > 0 && ReadLine(log.get(), line)) {
    tail.push_back(line);
    if (std::int64_t(tail.size()) > count) tail.pop_front();
  }
  std::string text;
  for (const std::string& kept : tail) text += kept + "\n";
  if (target.empty()) {
    Print("%s", text.c_str());
    return;
  }
  // The target is checked before it is opened, because opening it for writing empties it.
  if (RefuseGameFile(target)) return;
  File file = OpenFile(target, "w");
  const bool written = file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // The file is closed even after a short write, and a failed close counts as a failure as well,
  // since buffered text may reach the disk only then. One message serves all three failures.
  if (!file || !CloseFile(std::move(file)) || !written) {
    Print("unable to open %s for write.\n", target.c_str());
  }
}

// The help file of the current folder, or else the one installed with the program: a program in
// <prefix>/bin reads <prefix>/share/veskar/veskar.hlp.
File OpenHelpFile() {
  if (File file = OpenFile(kHelpFile, "r")) return file;
  std::error_code error;
  // The link names the running program, whatever folder it was started from. The overload with an
  // error code does not throw when the link cannot be read; the null file then makes HelpCommand
  // report that help is unavailable.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return nullptr;
  return OpenFile(program.parent_path().parent_path() / kInstalledDataFolder / kHelpFile, "r");
}

}  // namespace

CommandResult DisplayCommand(const Words& words) {
  const std::string& option = words[1];
  if (words.size() < 2) {
    // The call in the condition does the work: when it changes a class it also reports it, and the
    // branch has nothing left to do. Classes are tried before "everything" and "nothing", so an
    // abbreviation that fits both goes to the class. A word that fits nothing is passed over
    // without a message.
    Print("%s", DrawBoard(GameBoard().position).c_str());
  } else if (ChangeDisplayClass(option)) {
  } else if (MatchesWord("everything", option)) {
    display_settings.display_mask = kShowAlways;
    EmitMessage(kShowGeneral, "display everything (lots of output).\n");
  } else if (MatchesWord("nothing", option)) {
    display_settings.display_mask = kShowNothing;
    EmitMessage(kShowGeneral, "display nothing.\n");
  } else if (option == "*") {
    ListDisplayClasses();
  }
  return CommandResult::kDone;
}

CommandResult InfoCommand() {
  EmitMessage(kShowGeneral, "Veskar version %s\n", version_text);
  EmitMessage(kShowGeneral, "number of threads =         %2d\n",
              search_settings.thread_limit.Load());
  EmitMessage(kShowGeneral, "hash table memory =      %5s\n",
              SizeText(std::int64_t(trans_ref_entries * kTransRefEntryBytes)).c_str());
  EmitMessage(kShowGeneral, "pawn hash table memory = %5s\n",
              SizeText(std::int64_t(pawn_table_entries * kPawnEntryBytes)).c_str());
  EmitMessage(kShowGeneral, "EGTB cache memory =      %5s\n",
              SizeText(interface_settings.tablebase_cache_bytes).c_str());
  // Reports the control that "time" or "level" has set, without changing it.
  AnnounceTimeControl(ControlUnits::kMinutesAndSeconds);
  EmitMessage(kShowGeneral, "book frequency (freq)..............%4.2f\n",
              book_settings.bookw_frequency);
  EmitMessage(kShowGeneral, "book static evaluation (eval)......%4.2f\n",
              book_settings.bookw_evaluation);
  EmitMessage(kShowGeneral, "book learning (learn)..............%4.2f\n",
              book_settings.bookw_learned);
  return CommandResult::kDone;
}

// Without a topic the text is printed from the top of the file to the first "<end>". With one, the
// search leaves the file just past the matching header, which is where ShowHelpText begins, so the
// header itself is not shown.
CommandResult HelpCommand(const Words& words) {
  const File file = OpenHelpFile();
  if (!file) {
    Print("ERROR.  Unable to open \"%s\" -- help unavailable\n", kHelpFile);
    return CommandResult::kDone;
  }
  const std::string& topic = words[1];
  if (!topic.empty()) {
    std::string line;
    bool found = false;
    while (!found && ReadLine(file.get(), line)) {
      // The line that closes a topic is no header, though it holds the word "end".
      found = line.starts_with('<') && line != "<end>" && ContainsText(line, topic);
    }
    if (!found) {
      Print("Sorry, no help available for \"%s\"\n", topic.c_str());
      return CommandResult::kDone;
    }
  }
  ShowHelpText(file.get());
  return CommandResult::kDone;
}

CommandResult ScoreCommand() {
  const Board board = GameBoard();
  const ScoreBreakdown terms = BreakDownScore(board);
  const auto text = [](int score) { return ScoreText(score, kWhite); };
  EmitMessage(kShowGeneral, "note: scores are for the white side\n");
  EmitMessage(kShowGeneral, "                       ");
  EmitMessage(kShowGeneral, " +-----------white----------+");
  EmitMessage(kShowGeneral, "-----------black----------+\n");
  EmitMessage(kShowGeneral, "material.......%s", text(terms.material.mg).c_str());
  EmitMessage(kShowGeneral, "  |    comp     mg      eg   |");
  EmitMessage(kShowGeneral, "    comp     mg      eg   |\n");
  // One capped phase serves all the rows, so their blended columns can be compared with each
  // other.
  const int phase = std::min(terms.phase, kFullPhase);
  ShowScoreLine("pawns..........", terms.pawns, phase);
  ShowScoreLine("passed pawns...", terms.passed_pawns, phase);
  ShowScoreLine("knights........", terms.knights, phase);
  ShowScoreLine("bishops........", terms.bishops, phase);
  ShowScoreLine("rooks..........", terms.rooks, phase);
  ShowScoreLine("queens.........", terms.queens, phase);
  ShowScoreLine("kings..........", terms.kings, phase);
  ShowScoreLine("development....", terms.development, phase);
  EmitMessage(kShowGeneral, "pawn races.....%s", text(terms.pawn_races).c_str());
  EmitMessage(kShowGeneral, "  +--------------------------+--------------------------+\n");
  // The total comes from the breakdown itself and is not added up from the rows printed above.
  EmitMessage(kShowGeneral, "total..........%s\n", text(terms.total).c_str());
  return CommandResult::kDone;
}

CommandResult OutputCommand(const Words& words) {
  const std::string& word = words[1];
  if (word == "long" || word == "short") {
    display_settings.long_notation = word == "long";
  } else {
    // An unknown word gets the usage line and then the format still in force; a missing word gets
    // the usage line alone.
    PrintUsage("output long|short");
    if (word.empty()) return CommandResult::kDone;
  }
  EmitMessage(kShowGeneral, display_settings.long_notation
                                ? "output moves in long algebraic format\n"
                                : "output moves in short algebraic format\n");
  return CommandResult::kDone;
}

// Without a number it shows the present length. A number outside 20 to 4096 leaves the length as
// it was and skips the confirmation.
CommandResult LineLengthCommand(const Words& words) {
  constexpr int kShortest = 20, kLongest = 4096;  // a variation's longest item must fit a line
  if (words.size() > 2) return PrintUsage("linelength <n>");
  if (words.size() == 2) {
    const auto length = IntInRange(words[1], kShortest, kLongest, "the line length");
    if (!length) return CommandResult::kDone;
    display_settings.line_length = *length;
  }
  Print("line length set to %d.\n", display_settings.line_length.Load());
  return CommandResult::kDone;
}

CommandResult ShowCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("show book");
  if (MatchesWord("book", words[1])) {
    // A toggle: each "show book" reverses the setting, so giving it twice restores the first
    // state.
    book_settings.show_book_stats = !book_settings.show_book_stats;
    EmitMessage(kShowGeneral, book_settings.show_book_stats ? "show book statistics\n"
                                                            : "don't show book statistics\n");
  }
  return CommandResult::kDone;
}

// A word other than "on" or "off" changes nothing, and the reply then tells the present state.
CommandResult SpeechCommand(const Words& words) {
  if (words.size() < 2) return PrintUsage("speech on|off");
  if (words[1] == "on") interface_settings.speech_enabled = true;
  if (words[1] == "off") interface_settings.speech_enabled = false;
  EmitMessage(kShowAlways, interface_settings.speech_enabled ? "Audio output enabled\n"
                                                             : "Audio output disabled\n");
  return CommandResult::kDone;
}

CommandResult AlarmCommand(const Words& words) {
  if (words[1] == "on") {
    interface_settings.alarm_char = '\a';
  } else if (words[1] == "off") {
    // The zero character stands for no alarm, in place of the bell character.
    interface_settings.alarm_char = '\0';
  } else {
    PrintUsage("alarm on|off");
  }
  return CommandResult::kDone;
}

CommandResult TagsCommand() {
  Print("%s", TagLines(TodayText()).c_str());
  return CommandResult::kDone;
}

// Prints the game in two columns from its records, one for each move of one side. Even records go
// to the white column and start a numbered line, odd ones end it: record 4 prints as move 3 for
// White, record 5 as Black's reply. After an odd number of records, "..." fills the black column.
CommandResult HistoryCommand() {
  if (!game_files.game_stream) return CommandResult::kDone;
  std::string text = "    white       black\n";
  const int records = HistoryIndex();
  for (int record = 0; record < records; ++record) {
    if (record % 2 == 0) text += Format("%3d", record / 2 + 1);
    text += Format("  %-10s", ReadHistoryRecord(record).c_str());
    if (record % 2 == 1) text += "\n";
  }
  if (records % 2 == 1) text += "  ...\n";
  Print("%s", text.c_str());
  return CommandResult::kDone;
}

// The first character sorts the numeric forms: "log 12" begins with a digit and is a log number,
// while "log +20" falls through to the last branch and shows twenty lines, or writes them to the
// file named next.
CommandResult LogCommand(const Words& words) {
  const std::string& word = words[1];
  if (word.empty()) return PrintUsage("log on|off|n [filename]");
  if (word == "on") {
    // The new game-history file goes on with the moves of the game so far, and with those taken
    // back, which a reset can still play again.
    std::vector<std::string> records;
    // The records must be read before ReplaceGameFiles puts a new history file in place. The
    // larger of the two counts takes in the moves that were taken back, which lie beyond the
    // current index.
    for (int record = 0; record < std::max(HistoryIndex(), RecordedPlies()); ++record) {
      records.push_back(ReadHistoryRecord(record));
    }
    if (!ReplaceGameFiles()) return CommandResult::kDone;
    for (std::size_t record = 0; record < records.size(); ++record) {
      WriteHistoryRecord(int(record), records[record]);
    }
  } else if (word == "off") {
    // The game-history file stays open, so that moves can still be taken back.
    if (!log_stream) return CommandResult::kDone;
    // Closing the log first means that its name is removed only when nothing more will be written
    // to it. Once log_stream is empty, a second "log off" returns early and removes nothing.
    log_stream.reset();
    std::remove(game_files.log_file_name.c_str());
    std::remove(game_files.game_file_name.c_str());
  } else if (std::isdigit(static_cast<unsigned char>(word[0]))) {
    constexpr int kLastLogNumber = 999;
    const auto number = IntInRange(word, 1, kLastLogNumber, "the log number");
    // The number is taken only while the counter is still zero; after that a valid number is
    // accepted without any effect.
    if (number && game_files.log_counter == 0) game_files.log_counter = *number;
  } else {
    // A line count, "+20" say: a word that is no number is refused.
    if (const std::optional<std::int64_t> count = NumberArgument(word))
      ShowLogTail(*count, words[2]);
  }
  return CommandResult::kDone;
}
