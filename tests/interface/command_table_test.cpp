/*
 * Feeds console lines to RunCommandLine and checks the CommandResult that comes back together with
 * the global state the line left behind. Output is captured, and either dropped or compared. A
 * running search is imitated by assigning running_search, which changes what the same words
 * return, so the tests that set it clear it again. State is shared by the whole process, and rows
 * of a table may build on earlier rows. The last test checks what BeginNewGame resets and what it
 * restores from saved defaults.
 */
#include <gmock/gmock.h>

#include <functional>

#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "book/settings.h"
#include "common/game_state.h"
#include "common/override.h"
#include "common/settings.h"
#include "evaluate/search_terms.h"
#include "interface/commands/table.h"
#include "interface/game_flow.h"
#include "interface/new_game.h"
#include "records/tags.h"
#include "search/hash_tables.h"
#include "search/settings.h"
#include "search/state.h"
#include "support/searching.h"

namespace {

// The command's output is captured and thrown away. Tests that compare output call RunCommandLine
// themselves, because GoogleTest does not allow one capture inside another.
CommandResult RunLine(const std::string& line) {
  testing::internal::CaptureStdout();
  const CommandResult result = RunCommandLine(root_block, line);
  testing::internal::GetCapturedStdout();
  return result;
}

// The parse result is dereferenced unchecked, so the text has to be a FEN that parses.
Board Fen(const char* text) { return *ParseFen(text, Report::kErrors); }

struct WordCase {
  const char* line;
  CommandResult result;
  // Evaluated after the line has run. The default accepts, for rows that care only about the
  // result.
  std::function<bool()> effect = [] { return true; };
};

// Which command a word reaches, by the order of the table and its kinds of match.
TEST(CommandTable, FindsTheCommandThatAWordMeans) {
  using enum CommandResult;
  // Rows run in order and share one state: "mn 0" and "mn -3" must keep the 25 that "mn 25" set,
  // and the short setboard is checked against the board of the row above it. A refused value still
  // returns kDone, so only the effect tells it from an accepted one. "memory 96" gives the entries
  // that fit 64 << 20 = 67,108,864 bytes, not 96 MB.
  const WordCase cases[] = {
      {"", kDone},
      {"# a comment", kDone},
      {"ed", kNotCommand},  // the editor needs more than these two letters
      {"?", kDone},
      {"?x", kNotCommand},
      {"random", kNotCommand},  // only an interface's word: at the console it may be a move
      {".", kNotCommand},
      {"e4", kNotCommand},
      {"a", kDone},  // "accepted"
      {"go", kThink},
      {"whi 5", kDone, [] { return per_game.commentary_level == 21; }},  // "whisper", not "white"
      {"st 2.5", kDone, [] { return search_limits.fixed_search_time == 250; }},
      {"mn 25", kDone, [] { return game_state.full_move_number == 25; }},
      {"mn 0", kDone, [] { return game_state.full_move_number == 25; }},
      {"mn -3", kDone, [] { return game_state.full_move_number == 25; }},
      {"rating 2500 2650", kDone, [] { return search_terms.engine_draw_value == 60; }},
      {"rating 0 0", kDone, [] { return search_terms.engine_draw_value == -20; }},
      {"rating 2500 1000", kDone, [] { return search_terms.engine_draw_value == -180; }},
      {"memory 96", kDone, [] { return trans_ref_entries == (64 << 20) / kTransRefEntryBytes; }},
      {"4k3/8/8/8/8/8/8/4K2R b K - 0 1", kDone,
       [] { return GameBoard() == Fen("4k3/8/8/8/8/8/8/4K2R b K -"); }},
      {"setboard 8/8/8", kDone,  // too few fields: nothing changes
       [] { return GameBoard() == Fen("4k3/8/8/8/8/8/8/4K2R b K -"); }},
  };
  for (const WordCase& test : cases) {
    EXPECT_EQ(RunLine(test.line), test.result) << test.line;
    EXPECT_TRUE(test.effect()) << test.line;
  }
}

TEST(CommandTable, RefusesWhatWouldDisturbASearch) {
  using enum CommandResult;
  // A refused setboard leaves the board alone. With kRestart the command is not carried out on the
  // spot: force_flag is still clear after "force", and "new" is seen through new_game_pending. The
  // kDone rows take effect while the search runs.
  const WordCase cases[] = {
      {"white", kBusy},
      {"setboard 4k3/8/8/8/8/8/8/4K3 w", kBusy, [] { return GameBoard() == StandardBoard(); }},
      {"bench", kBusy},
      {"hash 1M", kBusy},
      {"force", kRestart, [] { return !game_state.force_flag; }},
      {"new", kRestart, [] { return turn.new_game_pending; }},
      {"mn 7", kDone, [] { return game_state.full_move_number == 7; }},
      {"post", kDone, [] { return search_settings.post_enabled.Load(); }},
      // The book and learning are not used by a search once it runs.
      {"book random 0", kDone, [] { return book_settings.book_random == 0; }},
      {"book random 1", kDone, [] { return book_settings.book_random == 1; }},
      {"learn 0", kDone, [] { return !per_game.learn_enabled; }},
      {"learn 1", kDone, [] { return per_game.learn_enabled; }},
      {"mybook create no-such-file.pgn 10", kDone},
  };
  SetGamePosition(StandardBoard());
  // All rows must hold for both kinds of search. Each round ends with book_random at 1 and
  // learning on.
  for (const bool pondering : {false, true}) {
    running_search = Running(pondering ? SearchKind::kPonder : SearchKind::kOwnMove);
    for (const WordCase& test : cases) {
      EXPECT_EQ(RunLine(test.line), test.result) << test.line;
      EXPECT_TRUE(test.effect()) << test.line;
    }
  }
  // Left set, it would make later tests get kBusy for words such as "white".
  running_search = {};
}

// The words that a running search gives a meaning of their own, as the table's column has them.
TEST(CommandTable, GivesTheWordsOfARunningSearchTheirMeaning) {
  EXPECT_EQ(CommandDuringSearch("."), DuringSearch::kStatus);
  EXPECT_EQ(CommandDuringSearch("bench"), DuringSearch::kRefused);
  EXPECT_EQ(CommandDuringSearch("force"), DuringSearch::kRestart);
  EXPECT_EQ(CommandDuringSearch("e4"), DuringSearch::kRuns);

  struct Case {
    const char* line;
    bool pondering;
    bool moves_now;   // the engine's own search is told to end with its best move
    int move_number;  // what the game's move number is afterwards
  };
  const Case cases[] = {
      {"?", false, true, 3},         {"?", true, false, 3},  // a ponder search goes on
      {"mn", false, false, 3},        // without its number, and without the usage
      {"mn 25 26", false, false, 3},  // only the whole form is taken
      {"mn 25", true, false, 25},
  };
  const Override mask(display_settings.display_mask, int(kShowGeneral));
  for (const Case& test : cases) {
    // Each row starts from move 3 with both abort flags clear. Otherwise the second "?" would find
    // the flags that the first one raised.
    game_state.full_move_number = 3;
    search_abort = search_state.time_abort = false;
    running_search = Running(test.pondering ? SearchKind::kPonder : SearchKind::kOwnMove);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCommandLine(root_block, test.line), CommandResult::kDone) << test.line;
    const std::string output = testing::internal::GetCapturedStdout();
    // Ending the engine's own search takes both flags, so a moves_now row passes only if "?"
    // raised the two of them.
    EXPECT_EQ(search_abort && search_state.time_abort, test.moves_now) << test.line;
    EXPECT_EQ(game_state.full_move_number, test.move_number) << test.line;
    // Move 3 means that the line changed nothing, and then it must also be silent. Only "mn 25"
    // prints a confirmation.
    EXPECT_EQ(output, test.move_number == 3 ? "" : "move number set to 25\n") << test.line;
  }
  running_search = {};
  search_abort = search_state.time_abort = false;
  game_state.full_move_number = 1;
  // Between searches there is nothing to hurry.
  EXPECT_EQ(RunLine("?"), CommandResult::kDone);
  EXPECT_FALSE(search_abort || search_state.time_abort);
}

struct UsageCase {
  const char* line;
  const char* usage;
};

// A command that lacks what it needs says how it is used, on a line of its own, and does nothing.
TEST(CommandTable, ShowsTheUsageOfACommandThatLacksItsArguments) {
  // Rows fall short in different ways: a missing argument, one too many ("linelength 80 90"), an
  // unknown word ("draw maybe") or a value out of range ("perft 0"). The texts are literal down to
  // their double spaces, and may name another word than the one typed: "load" answers with the
  // usage of input.
  const UsageCase cases[] = {
      {"adaptive 1", "usage:  adaptive NPS min max"},
      {"alarm", "usage:  alarm on|off"},
      {"batch", "usage:  batch on|off"},
      {"channel", "usage:  channel <n> [title]"},
      {"depth", "usage:  depth <n>"},
      {"sd", "usage:  sd <depth>"},
      {"draw maybe", "usage: draw accept|decline|offer|nooffer"},
      {"evtest", "usage:  evtest <filename>"},
      {"flag", "usage:  flag on|off"},
      {"force", "usage:  force <move>"},
      {"input", "usage:  input <filename>"},
      {"load positions.txt", "usage:  input <filename> title"},  // the title is missing
      {"kibitz", "usage:  kibitz <level>"},
      {"whisper", "usage:  whisper <level>"},
      {"level 40", "usage:  level <nmoves> <stime> <inc>"},
      {"linelength 80 90", "usage:  linelength <n>"},
      {"list", "usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc"},
      {"log", "usage:  log on|off|n [filename]"},
      {"memory", "usage:  memory <size>"},
      {"mn", "usage:  mn <number>"},
      {"name", "usage:  name <name>"},
      {"noise", "usage:  noise <n>"},
      {"operator", "usage:  operator <seconds>"},
      {"otime", "usage:  otime <time(unit=.01 secs))>"},
      {"output", "usage:  output long|short"},
      {"perft", "usage:  perftest <depth>"},
      {"perft 0", "usage:  perft <maxply>"},
      {"pgn Event", "usage:  pgn <tag> <value>"},
      {"ponder", "usage:  ponder off|on|<move>"},
      {"rating 2400", "usage:  rating <Veskar> <opponent>"},
      {"search", "usage:  search <move>"},
      {"setboard", "usage:  setboard <fen>"},
      {"settc 40 60 40", "usage:  settc <wmoves> <wtime> <bmoves> <btime>"},
      {"show", "usage:  show book"},
      {"skill", "usage:  skill <1-100>"},
      {"smpgroup", "usage:  smpgroup <threads>"},
      {"smpmt", "usage:  smpmt=<threads>"},
      {"smpnice", "usage:  smpnice 0|1"},
      {"smproot", "usage:  smproot 0|1"},
      {"smpsn", "usage:  smpsn <nodes>"},
      {"sn", "usage:  sn <nodes>"},
      {"speech", "usage:  speech on|off"},
      {"st", "usage:  st <time>"},
      {"swindle", "usage:  swindle on|off"},
      {"test", "usage:  test <filename> [exitcnt]"},
      {"timebook 100", "usage:  timebook <percentage> <move span>"},
      {"timeleft 60", "usage:  timeleft <wtime> <btime>"},
      {"trace", "usage:  trace <depth>"},
      {"usage", "usage:  usage <percentage>"},
      {"wild", "usage:  wild <value>"},
  };
  SetGamePosition(StandardBoard());
  for (const UsageCase& test : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCommandLine(root_block, test.line), CommandResult::kDone) << test.line;
    // The newline in front lets one pattern match a usage on the first line of output as well. The
    // same text in the middle of a line still does not match, as it must stand between two
    // newlines.
    const std::string output = "\n" + testing::internal::GetCapturedStdout();
    EXPECT_THAT(output, testing::HasSubstr("\n" + std::string(test.usage) + "\n")) << test.line;
    EXPECT_EQ(GameBoard(), StandardBoard()) << test.line;
  }
}

struct MirrorCase {
  const char* name;
  const char* before;
  const char* command;
  const char* after;
};

TEST(CommandTable, MirrorsThePosition) {
  // A flip turns the ranks over and swaps the colours, so the en passant square d6 becomes d3 and
  // the other side moves. A flop mirrors the files, so d6 becomes e6, the kings go from e to d and
  // White stays on move. In the check row the rook on e1 attacks the king on e8 along an open
  // file, so the position stays as it was.
  const MirrorCase cases[] = {
      {"flip of the start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "flip",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"},
      {"flip keeps the en passant capture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "flip",
       "4k3/8/8/8/3Pp3/8/8/4K3 b - d3"},
      {"flop keeps the en passant capture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "flop",
       "3k4/8/8/3Pp3/8/8/8/3K4 w - e6"},
      {"a side in check cannot pass", "4k3/8/8/8/8/8/8/4R1K1 b - -", "white",
       "4k3/8/8/8/8/8/8/4R1K1 b - -"},
      {"a pass forgets the en passant capture", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "black",
       "4k3/8/8/3pP3/8/8/8/4K3 b - -"},
  };
  for (const MirrorCase& test : cases) {
    StartGameFrom(Fen(test.before));
    RunLine(test.command);
    EXPECT_EQ(GameBoard(), Fen(test.after)) << test.name;
  }
}

// What one game changed is forgotten by the next, but not the settings that start-up was given.
TEST(NewGame, ForgetsTheGameThatEnded) {
  search_terms.skill_level = 70;  // from the command line
  // Has to come after the 70 and before "skill 40": BeginNewGame goes back to the saved values, so
  // 70 must be among them and 40 must not.
  SaveNewGameDefaults();
  RunLine("1k6/8/8/8/8/8/8/K7 b - - 0 1");
  RunLine("skill 40");
  RunLine("result 1-0");
  RunLine("draw");
  game_flow.draw_offered = true;
  last_search.last_mate_score = 32000;
  BeginNewGame();
  EXPECT_EQ(search_terms.skill_level, 70);
  // The asterisk is PGN's mark for a game without a result, here replacing the 1-0 given above.
  EXPECT_EQ(pgn_tags.result_text, "*");
  EXPECT_FALSE(game_flow.draw_offered);
  EXPECT_FALSE(game_flow.draw_offer_received);
  EXPECT_EQ(last_search.last_mate_score, 0);
  EXPECT_FALSE(game_state.game_ended);
  EXPECT_EQ(GameBoard(), StandardBoard());
}

}  // namespace
