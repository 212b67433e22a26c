/*
 * Calls the handlers of the table, cache and path commands directly and checks their printed text,
 * their result and the global settings they leave. Command captures the output of one line,
 * OpenTables sets the tables up, and LineFrom puts a position into the game and returns the line
 * that the tables give for it. Settings, tables and cache are shared by the whole process, so each
 * test sets those it depends on, and some put values back at the end.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "board/game.h"
#include "common/game_state.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/threads.h"
#include "interface/commands/tablebase.h"
#include "interface/settings.h"
#include "search/settings.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/tables.h"
#include "tablebase/cache.h"

namespace {

using testing::HasSubstr;
// What the command prints, split as the command processor splits its lines.
template <typename Handler>
std::string Command(Handler handler, const std::string& line,
                    CommandResult expected = CommandResult::kDone) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCommand(handler, line), expected) << line;
  return testing::internal::GetCapturedStdout();
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The moves of a line, without its move numbers.
std::vector<std::string> MovesOf(const std::string& text) {
  std::vector<std::string> moves;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // Drops "12." as well as the "..." that stands for White's move, so "12. ... Kb7" gives just
    // Kb7.
    if (!word.ends_with('.')) moves.push_back(word);
  }
  return moves;
}

std::string LineFrom(const std::string& fen) {
  SetGamePosition(BoardOf(fen));
  return Command(EgtbCommand, "egtb");
}

void OpenTables(const std::string& directories) {
  display_settings.display_mask = kShowGeneral;
  file_paths.tbpath = directories;
  // While no tables are ready, a bare "egtb" sets them up; once they are, it shows the line for
  // the game's position, which is what LineFrom relies on.
  Command(EgtbCommand, "egtb");
  // A failed ASSERT leaves only this helper, so the calling test still runs on.
  ASSERT_TRUE(interface_settings.tablebases_ready);
}

TEST(EgtbCommand, FindsTheTablesOnceAndSaysWhatTheyTake) {
  display_settings.display_mask = kShowGeneral;
  file_paths.tbpath = "/no/such/folder";
  EXPECT_EQ(Command(EgtbCommand, "egtb"),
            "EGTB access enabled\nusing tbpath=/no/such/folder\n0 piece tablebase files found\n");
  EXPECT_FALSE(interface_settings.tablebases_ready);
  EXPECT_FALSE(Lookup("7k/8/6K1/8/8/8/8/1Q6 w - -"));

  file_paths.tbpath = DataPath("tables/compressed");
  EXPECT_EQ(Command(EgtbCommand, "egtb 6"),
            "EGTB access enabled\nusing tbpath=" + file_paths.tbpath +
                "\n3 piece tablebase files found\n"
                "210kb of RAM used for TB indices and decompression "
                "tables\n");
  EXPECT_TRUE(interface_settings.tablebases_ready);
  // This call does the set-up, and the limit comes from the tables found, not from the 6 that was
  // typed. Only with the tables ready does a number set the limit, as the cases below show.
  EXPECT_EQ(search_settings.tablebase_max_men, 3);
  EXPECT_EQ(Lookup("7k/8/6K1/8/8/8/8/1Q6 w - -"), kMatesAtOnce);

  const struct {
    const char* line;
    // The order of the cases matters: 6 is cut to 5, and "egtb 4 5" is expected to leave the 3 set
    // by the case before it.
    int men;
  } kLimits[] = {{"egtb 6", 5}, {"egtb 3", 3}, {"egtb 4 5", 3}, {"egtb 0", 0}};
  for (const auto& [line, men] : kLimits) {
    EXPECT_EQ(Command(EgtbCommand, line), "");
    EXPECT_EQ(search_settings.tablebase_max_men, men) << line;
  }
}

TEST(EgtbCommand, LeavesTheTablesAloneWhileASearchRuns) {
  display_settings.display_mask = kShowGeneral;
  file_paths.tbpath = DataPath("tables/plain");
  // A nesting count above zero is how the handlers see that a search is running.
  search_nesting = 1;
  Command(EgtbCommand, "egtb", CommandResult::kBusy);
  // Holds only if no tables were ready when the test began.
  EXPECT_FALSE(interface_settings.tablebases_ready);
  search_nesting = 0;
  Command(EgtbCommand, "egtb");

  SetGamePosition(BoardOf("1k6/8/8/8/8/8/6P1/K7 w - -"));
  search_nesting = 1;
  EXPECT_EQ(Command(EgtbCommand, "egtb", CommandResult::kBusy), "");
  // Changing the men limit is accepted during a search, while showing a line or replacing the
  // cache is refused.
  EXPECT_EQ(Command(EgtbCommand, "egtb 3"), "");
  Command(CacheCommand, "cache 1M", CommandResult::kBusy);
  EXPECT_EQ(interface_settings.tablebase_cache_bytes, kDefaultTablebaseCacheBytes);
  // The count is global, and leaving it at 1 would make later commands answer that they are busy.
  search_nesting = 0;
}

// The game's position, its keys and its rights are as they were after the line has been shown.
TEST(EgtbCommand, ShowsAMateInTheNumberOfMovesThatTheTableHolds) {
  OpenTables(DataPath("tables/plain"));
  const std::string fen = "1k6/8/8/8/8/8/6P1/K7 w - -";
  const Board board = BoardOf(fen);
  const int moves_to_mate = MovesToMate(Lookup(board).value());
  ASSERT_EQ(moves_to_mate, 27);

  display_settings.display_mask = kShowGeneral | kShowMoveNumbers;
  game_state.full_move_number = 12;
  const std::string text = LineFrom(fen);
  EXPECT_EQ(GameBoard(), board);
  ASSERT_THAT(text, testing::StartsWith("12. "));
  const std::vector<std::string> moves = MovesOf(text);
  // White makes 27 moves and Black replies to all but the last, so the line holds 2 * 27 - 1 = 53
  // moves.
  EXPECT_EQ(moves.size(), 2 * moves_to_mate - 1) << text;
  EXPECT_THAT(moves.back(), testing::EndsWith("#")) << text;
  EXPECT_EQ(CountCharacter(text, '#'), 1);
  // Numbering starts at 12, so the 27th move of White carries 12 + 27 - 1 = 38.
  EXPECT_THAT(text, HasSubstr(Format(" %d. ", 12 + moves_to_mate - 1)));

  // The same line with Black to move in the mirrored position, numbered from Black's move.
  const std::string mirrored = LineFrom("k7/6p1/8/8/8/8/8/1K6 b - -");
  EXPECT_THAT(mirrored, testing::StartsWith("12. ... "));
  EXPECT_THAT(mirrored, HasSubstr(" 13. "));
  EXPECT_EQ(MovesOf(mirrored).size(), moves.size());
  game_state.full_move_number = 1;
}

TEST(EgtbCommand, ShowsNothingThatTheTablesDoNotHold) {
  OpenTables(DataPath("tables/plain"));
  const char* kSilent[] = {
      "4k3/8/8/8/8/8/4P3/4K2R w K -",  // castling is not in the tables
      "4k3/8/8/8/8/8/3PP3/4K3 w - -",  // nor are five men
      "7k/8/6K1/8/8/8/8/8 w - -",      // nor are bare kings
      "7k/5Q2/6K1/8/8/8/8/8 b - -",    // stalemate
  };
  for (const char* fen : kSilent) EXPECT_EQ(LineFrom(fen), "") << fen;

  // A draw plays on until the move from the first position that has come back with the same side
  // to move: there every move is as good as any other, and none is marked.
  display_settings.display_mask = kShowGeneral;
  const std::string fen = "8/8/8/8/8/3k4/8/3K1N2 w - -";
  const std::vector<std::string> moves = MovesOf(LineFrom(fen));
  Board board = BoardOf(fen);
  std::vector<std::pair<HashKey, Side>> seen;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    EXPECT_THAT(moves[i], testing::Not(testing::HasSubstr("!")));
    // The side to move is kept beside the key, so the same placement with the other side to move
    // counts as a different position.
    const std::pair position(board.position.hash_key, board.side);
    // The position before a move may have been seen earlier exactly when that move is the last
    // one: a repetition has to end the line, and the line may not end without one.
    EXPECT_EQ(std::ranges::count(seen, position) > 0, i + 1 == moves.size()) << i;
    // Added only after the count, or every position would match itself.
    seen.push_back(position);
    board = AfterMove(board, MoveOf(board, moves[i]));
  }
}

TEST(EgtbCommand, MarksOnlyTheMoveThatNoOtherEquals) {
  OpenTables(DataPath("tables/plain"));
  display_settings.display_mask =
      kShowGeneral;  // without move numbers the line begins with a blank
  EXPECT_THAT(LineFrom("1k6/8/8/8/8/8/6P1/K7 w - -"), testing::StartsWith(" Kb2! "));
  // Kb8 is Black's only legal move, so there is no alternative for it to beat and it goes
  // unmarked.
  EXPECT_THAT(LineFrom("k7/8/1K6/8/8/8/8/7R b - -"), testing::StartsWith(" Kb8 "));
  EXPECT_EQ(LineFrom("7k/8/6K1/8/8/8/8/1Q6 w - -"), " Qb8#\n");
}

// Every width gives back the whole text, and none leaves a line longer than it has to be.
TEST(EgtbCommand, WrapsTheLineAtAnyWidth) {
  OpenTables(DataPath("tables/plain"));
  const std::string fen = "1k6/8/8/8/8/8/6P1/K7 w - -";
  display_settings.display_mask = kShowGeneral | kShowMoveNumbers;
  display_settings.line_length = 100'000;
  const std::string whole = LineFrom(fen);
  ASSERT_EQ(LinesOf(whole).size(), 1);
  // Longer than the widest width tried below, so every width really has to break the line.
  ASSERT_GT(whole.size(), 200);

  for (const int width : {1, 8, 20, 40, 63, 78, 79, 80, 100, 200}) {
    display_settings.line_length = width;
    const std::vector<std::string> lines = LinesOf(LineFrom(fen));
    std::string joined;
    // Each break must replace exactly one blank, so joining the pieces with single blanks restores
    // the text.
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined + "\n", whole) << width;

    // The last line is left out because it may be short at any width.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::size_t next_word = lines[i + 1].find(' ');
      // From 79 up, the breaks no longer follow the width: even at 200, each line but the last has
      // 64 to 79 characters.
      if (width >= 79) {
        EXPECT_GE(lines[i].size(), 64) << width;
        EXPECT_LE(lines[i].size(), 79) << width;
      } else if (lines[i].find(' ') != std::string::npos) {
        // A single word wider than the limit cannot be split, so only lines with a blank in them
        // are held to the width.
        EXPECT_LE(lines[i].size(), width) << width << ": " << lines[i];
        // The next line's first word must not have fitted. At width 20, a line of 17 characters
        // may break before "Kb7", since 17 + 1 + 3 = 21.
        EXPECT_GT(lines[i].size() + 1 + lines[i + 1].substr(0, next_word).size(), width) << width;
      }
    }
    if (width >= 80) {
      EXPECT_LE(lines.back().size(), width);
    }
  }
  display_settings.line_length = 80;
}

TEST(CacheCommand, ReplacesTheCacheByOneOfTheSizeAsked) {
  OpenTables(DataPath("tables/plain"));
  // 8284 bytes is the smallest size here that serves a lookup and one byte less does not, though
  // both are shown as 8K. Suffixes multiply, so 1KM is 1024 * 1024 * 1024 bytes, and a missing
  // number means 0.
  const struct {
    const char* line;
    std::int64_t bytes;
    const char* shown;
    bool has_slot;
  } kSizes[] = {
      {"cache 32M", 32 << 20, "32M", true},
      {"cache 8284", 8284, "8K", true},
      {"cache 8283", 8283, "8K", false},
      {"cache 2k", 2048, "2K", false},
      {"cache", 0, "0", false},
      {"cache 1KM", std::int64_t{1} << 30, "1024M", true},
  };
  for (const auto& [line, bytes, shown, has_slot] : kSizes) {
    EXPECT_EQ(Command(CacheCommand, line), Format("EGTB cache memory = %s bytes.\n", shown))
        << line;
    EXPECT_EQ(interface_settings.tablebase_cache_bytes, bytes) << line;
    // Lookups go through the cache, so without room for a slot they find nothing even though the
    // tables are open.
    EXPECT_EQ(Lookup("7k/8/6K1/8/8/8/8/1Q6 w - -").has_value(), has_slot) << line;
  }
}

TEST(CacheCommand, RefusesANegativeSize) {
  display_settings.display_mask = kShowGeneral;
  Command(CacheCommand, "cache 1M");
  EXPECT_EQ(Command(CacheCommand, "cache -5"), "ERROR.  -5 is no size that this engine can use.\n");
  EXPECT_EQ(interface_settings.tablebase_cache_bytes, 1 << 20);

  // A cache set up before the tables serves them.
  OpenTables(DataPath("tables/plain"));
  EXPECT_EQ(Lookup("7k/8/6K1/8/8/8/8/1Q6 w - -"), kMatesAtOnce);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Lets this process have only so many bytes more memory than it has already.
struct ScarceMemory {
  // The limits found on entry, which the destructor puts back.
  rlimit usual;

  explicit ScarceMemory(std::size_t bytes = 4 << 20) {
    getrlimit(RLIMIT_AS, &usual);
    std::size_t pages = 0;
    // The first field of statm is the process's whole address space in pages, the same quantity
    // that RLIMIT_AS limits.
    std::ifstream("/proc/self/statm") >> pages;
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again afterwards.
    const rlimit scarce = {pages * 4096 + bytes, usual.rlim_max};
    setrlimit(RLIMIT_AS, &scarce);
  }
  ~ScarceMemory() { setrlimit(RLIMIT_AS, &usual); }
};

TEST(CacheCommand, FallsBackOnTheUsualSize) {
  display_settings.display_mask = kShowGeneral | kShowChanges;
  // 24 MB leaves room for the 16 MB default but not for the 64 MB asked for.
  const ScarceMemory scarce(24 << 20);
  EXPECT_EQ(Command(CacheCommand, "cache 64M"),
            "ERROR:  unable to malloc specified cache size, using default\n"
            "EGTB cache memory = 16M bytes.\n");
  EXPECT_EQ(interface_settings.tablebase_cache_bytes, kDefaultTablebaseCacheBytes);
}

TEST(EgtbCommand, PlaysOnWithoutTablesWhenThereIsNoMemoryForTheCache) {
  display_settings.display_mask = kShowGeneral | kShowChanges;
  file_paths.tbpath = DataPath("tables/plain");
  interface_settings.tablebase_cache_bytes = 64 << 20;
  std::string text;
  {
    // The limit covers the command alone, so the checks after the block can allocate as usual.
    const ScarceMemory scarce;
    text = Command(EgtbCommand, "egtb");
  }
  EXPECT_THAT(text, HasSubstr("3 piece tablebase files found\nERROR  EGTB cache malloc failed\n"
                              "ERROR  no memory for the EGTB cache, playing without endgame "
                              "tables\n"));
  EXPECT_FALSE(interface_settings.tablebases_ready);
  EXPECT_EQ(search_settings.tablebase_max_men, 0);
  EXPECT_FALSE(Lookup("7k/8/6K1/8/8/8/8/1Q6 w - -"));

  {
    // With 4 MB to spare, the size asked for and the 16 MB default both fail, which gives both
    // messages.
    const ScarceMemory scarce;
    EXPECT_THAT(Command(CacheCommand, "cache 32M"),
                HasSubstr("ERROR:  unable to malloc specified cache size, using default\n"
                          "ERROR  no memory for the EGTB cache"));
  }
  EXPECT_EQ(Command(CacheCommand, "cache 1M"), "EGTB cache memory = 1M bytes.\n");
  // The failed set-up left the tables not ready, so this call sets them up afresh instead of
  // showing a line.
  Command(EgtbCommand, "egtb");
  EXPECT_TRUE(interface_settings.tablebases_ready);
  EXPECT_EQ(Lookup("7k/8/6K1/8/8/8/8/1Q6 w - -"), kMatesAtOnce);
}
#endif

TEST(PathCommand, SetsTheDirectoryThatItsWordNames) {
  const struct {
    const char* line;
    const char* tb;
    const char* book;
    const char* log;
    const char* printed;
  } kCases[] = {
      {"tbpath /tb/a", "/tb/a", ".", ".", ""},
      {"tbpath=/tb/a;/tb/b", "/tb/a;/tb/b", ".", ".", ""},
      {"tbpath (/tb/a,/tb/b)", "/tb/a,/tb/b", ".", ".", ""},
      {"tbpath (/tb/a", "./TB", ".", ".", "ERROR multiple paths must be enclosed in ( and )\n"},
      {"tbpath", "./TB", ".", ".", "usage:  bookpath|perspath|logpath|tbpath <path>\n"},
      {"bookpath books/", "./TB", "books/", ".", ""},
      {"logpath /var/log", "./TB", ".", "/var/log", ""},
      {"logp /var/log", "./TB", ".", ".", ""},
  };
  display_settings.display_mask = kShowAlways;
  log_stream.reset();  // as before start-up has opened the files
  for (const auto& [line, tb, book, log, printed] : kCases) {
    // Set again for each case, so a refused line shows as untouched defaults and nothing is left
    // over from the case before.
    file_paths.tbpath = "./TB", file_paths.bookpath = file_paths.logpath = ".";
    EXPECT_EQ(Command(PathCommand, line), printed) << line;
    EXPECT_EQ(file_paths.tbpath, tb) << line;
    EXPECT_EQ(file_paths.bookpath, book) << line;
    EXPECT_EQ(file_paths.logpath, log) << line;
  }
}

TEST(PathCommand, RefusesTheLogAndBookDirectoriesOnceTheFilesAreOpen) {
  const TempDir folder;
  // An open log is what tells the command that start-up is over; bookpath and logpath are then
  // refused, while tbpath still works.
  log_stream = OpenFile(folder.Path("log.001"), "w");
  file_paths.tbpath = "./TB", file_paths.bookpath = file_paths.logpath = ".";
  const std::string kTooLate = "ERROR -- this must be used on command line only\n";
  EXPECT_EQ(Command(PathCommand, "bookpath /b"), kTooLate);
  EXPECT_EQ(Command(PathCommand, "logpath /l"), kTooLate);
  EXPECT_EQ(Command(PathCommand, "tbpath /t"), "");
  EXPECT_EQ(file_paths.bookpath, ".");
  EXPECT_EQ(file_paths.logpath, ".");
  EXPECT_EQ(file_paths.tbpath, "/t");
  // Closes the log while its folder still exists and lets later tests start without one.
  log_stream.reset();
}

}  // namespace
