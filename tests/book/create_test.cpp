/*
 * Makes books from PGN text and checks the bytes that reach the disk. Tests of the command go in
 * through RunBookLine, decode the file with ReadRawBook and look records up by KeyOfLine. The
 * BookBuild tests skip the parser and feed in keys directly: BeginBookBuild, then AddSortRecord
 * for each key, then FinishBookBuild, after which the file can be read. Each test has its own
 * folder, but book_settings is shared by the whole process, so the mask test sets its own starting
 * values.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "book/build.h"
#include "book/settings.h"
#include "support/books.h"

namespace {

using testing::HasSubstr;

// The games have 6 + 4 + 3 = 13 moves but 10 positions, since the first three plies of game a come
// again in game b.
constexpr const char* kGames = R"([Event "a"]
[Site "x"]
[Result "1-0"]
1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0

[Event "b"]
[Site "y"]
[Result "1-0"]
1. e4 e5 2. Nf3! Nf6?? 1-0

[Event "c"]
[Site "z"]
[Result "0-1"]
1. d4 d5 2. c4 {play 12} 0-1
)";

std::vector<std::string> FilesIn(const TempDir& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

struct Expected {
  const char* line;
  std::uint32_t played;
  std::uint32_t flags;
};

TEST(BookCreation, WritesEveryMoveWithItsCountMarksAndResult) {
  TempDir folder;
  folder.Write("games.pgn", kGames);
  bool succeeded = false;
  const std::string output =
      RunBookLine(folder.Path("book") + " create " + folder.Path("games.pgn") + " 30", &succeeded);
  ASSERT_TRUE(succeeded) << output;
  EXPECT_THAT(output, HasSubstr("parsed 13 moves (3 games)"));
  EXPECT_THAT(output, HasSubstr("book contains 10 unique positions"));
  EXPECT_THAT(output, HasSubstr("deepest book line was 6 plies"));

  const RawBook book = ReadRawBook(folder.Read("book.bin"));
  EXPECT_EQ(book.version, 23 * 65536 + 5);
  const Expected kRecords[] = {
      {"e4", 2, 128},
      {"e4 e5", 2, 128},
      {"e4 e5 Nf3", 2, 128 | 8},
      {"e4 e5 Nf3 Nc6", 1, 128},
      {"e4 e5 Nf3 Nf6", 1, 128 | 1},
      {"e4 e5 Nf3 Nc6 Bb5", 1, 128},
      {"e4 e5 Nf3 Nc6 Bb5 a6", 1, 128},
      {"d4", 1, 32},
      {"d4 d5", 1, 32},
      {"d4 d5 c4", 1, 32},
  };
  EXPECT_EQ(book.records.size(), std::size(kRecords));
  for (const Expected& expected : kRecords) {
    const auto record = book.records.find(KeyOfLine(expected.line));
    ASSERT_NE(record, book.records.end()) << expected.line;
    EXPECT_EQ(record->second.played, expected.played) << expected.line;
    EXPECT_EQ(record->second.flags, expected.flags) << expected.line;
    EXPECT_EQ(record->second.learn, 0.0f) << expected.line;
  }
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"book.bin", "games.pgn"}));
}

TEST(BookCreation, LimitsWhatGoesIn) {
  // With maxply 2 the games lose 4 + 2 + 1 = 7 moves. With minplay 2 the 7 positions met once go.
  // With win/lose 100 a position stays if the side that moved won: e4, Nf3 and Bb5 from the games
  // White won and d5 from the one Black won, so 4 stay and 6 go.
  const struct {
    const char* limits;
    std::size_t positions;
    const char* report;
  } kCases[] = {
      // The results of the three games are no moves, and are not counted among those discarded.
      {"2", 4, "discarded 7 moves (maxply=2)"},
      {"30 2", 3, "discarded 7 moves (minplayed=2)"},
      {"30 0 100", 4, "discarded 6 moves (win/lose=100.0%)"},
  };
  for (const auto& c : kCases) {
    TempDir folder;
    folder.Write("games.pgn", kGames);
    const std::string output = RunBookLine(folder.Path("book.bin") + " create " +
                                           folder.Path("games.pgn") + " " + c.limits);
    EXPECT_THAT(output, HasSubstr(c.report)) << c.limits;
    EXPECT_EQ(ReadRawBook(folder.Read("book.bin")).records.size(), c.positions) << c.limits;
  }
}

TEST(BookCreation, ABookOfAnotherNameKeepsPlayNumbers) {
  TempDir folder;
  folder.Write("games.pgn", kGames);
  RunBookLine(folder.Path("start") + " create " + folder.Path("games.pgn") + " 30");
  const RawBook book = ReadRawBook(folder.Read("start.bin"));
  // Under this name the played field holds the number from {play 12}, and a move without such a
  // number holds 0, though e4 occurs in two games.
  EXPECT_EQ(book.records.at(KeyOfLine("d4 d5 c4")).played, 12u);
  EXPECT_EQ(book.records.at(KeyOfLine("e4")).played, 0u);
}

// Five keys are expected: Kd7 and e4 from the endgame, e4 and e5 played before the illegal Ke3,
// and c4. The two errors are Ke3 and the unreadable FEN. Finding c4 under its usual key shows that
// a game without a FEN begins from the standard position again.
TEST(BookCreation, FollowsEachGamesOwnStartAndSkipsBadGames) {
  TempDir folder;
  folder.Write("games.pgn", R"([Event "black begins"]
[FEN "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"]
1... Kd7 2. e4 *

[Event "illegal"]
1. e4 e5 2. Ke3 Nc6 3. d4 *

[Event "bad set-up"]
[FEN "create x 9"]
1. e4 *

[Event "standard again"]
1. c4 *
)");
  const std::string output =
      RunBookLine(folder.Path("book") + " create " + folder.Path("games.pgn") + " 30");
  EXPECT_THAT(output, HasSubstr("ERROR!  move 2: Ke3 is illegal"));
  EXPECT_THAT(output, HasSubstr("found 2 errors during parsing"));
  const RawBook book = ReadRawBook(folder.Read("book.bin"));
  const char* const kEndgame = "4k3/8/8/8/8/8/4P3/4K3 b - -";
  for (const std::uint64_t key : {KeyOfLine("Kd7", kEndgame), KeyOfLine("Kd7 e4", kEndgame),
                                  KeyOfLine("e4"), KeyOfLine("e4 e5"), KeyOfLine("c4")}) {
    EXPECT_TRUE(book.records.contains(key));
  }
  EXPECT_EQ(book.records.size(), 5u);
}

// Whatever goes wrong, the book that was there stays as it was, and nothing is left behind.
TEST(BookCreation, FailureLeavesTheOldBookAlone) {
  std::string kNotText = "[Event \"a\"]\n";
  // The expression runs through the values 1 to 251 and so never gives 0, which would end the C
  // string early.
  for (int i = 0; i < 20'000; ++i) kNotText += char(i * 7919 % 251 + 1);
  const struct {
    const char* name;
    const char* pgn;
    bool full_disk;
    const char* report;
  } kCases[] = {
      {"missing input", nullptr, false, "does not exist"},
      {"no moves", "[Event \"a\"]\n[Result \"*\"]\n", false, "ERROR - empty input PGN file"},
      {"nothing written as a move", "1. +- TN e.p. *\n", false, "ERROR - empty input PGN file"},
      {"full disk", kGames, true, "ERROR!  write failed, disk probably full."},
      {"bytes of every kind", kNotText.c_str(), false, "ERROR - empty input PGN file"},
  };
  for (const auto& c : kCases) {
    TempDir folder;
    folder.Write("book.bin", "the old book");
    if (c.pgn) folder.Write("games.pgn", c.pgn);  // no NUL bytes: the cases are C strings
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    if (c.full_disk) {
      // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
      // it lets the write fail with an error that can be reported.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit = old_limit;
      // Less than the 131072 bytes of a book's index, so no whole book fits. The hard limit stays
      // as it was, which allows the soft one to be raised again afterwards.
      limit.rlim_cur = 100'000;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    bool succeeded = true;
    const std::string output = RunBookLine(
        folder.Path("book.bin") + " create " + folder.Path("games.pgn") + " 30", &succeeded);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_FALSE(succeeded) << c.name;
    EXPECT_THAT(output, HasSubstr(c.report)) << c.name;
    EXPECT_EQ(folder.Read("book.bin"), "the old book") << c.name;
    // The old book and the input, or the old book alone when no input was written. A further file
    // would be a leftover of the failed creation.
    EXPECT_EQ(FilesIn(folder).size(), c.pgn ? 2u : 1u) << c.name;
  }
}

// Runs of three records each, so that equal keys meet only in the merge.
TEST(BookBuild, MergesAnyNumberOfRunsInUnsignedKeyOrder) {
  TempDir folder;
  BookBuild build;
  ASSERT_TRUE(BeginBookBuild(build, folder.Path("book.bin"), {}, 3));
  // With its top bit set, kTop + 5 is negative when read as signed and would then sort before 0.
  const std::uint64_t kTop = std::uint64_t{1} << 63;
  const std::uint64_t keys[] = {kTop + 5, 0, 7, 0, kTop + 5, 0, 7, 1, 0, 0, kTop + 5};
  bool wrote_run = false;
  for (const std::uint64_t key : keys)
    ASSERT_TRUE(AddSortRecord(build, {.key = key, .flags = kDrawn, .mover = 0}, wrote_run));
  ASSERT_TRUE(FinishBookBuild(build));
  // Eleven keys in runs of three make 3 + 3 + 3 + 2, so four runs.
  EXPECT_EQ(build.counts.runs, 4);
  const RawBook book = ReadRawBook(folder.Read("book.bin"));
  std::vector<std::pair<std::uint64_t, std::uint32_t>> counts;
  for (const auto& [key, record] : book.records) counts.push_back({key, record.played});
  EXPECT_EQ(counts, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{
                        {0, 5}, {1, 1}, {7, 2}, {kTop + 5, 3}}));
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"book.bin"});
}

TEST(BookBuild, PlayedCountStopsAtTheTopOfItsField) {
  TempDir folder;
  BookBuild build;
  ASSERT_TRUE(BeginBookBuild(build, folder.Path("book.bin"), {}));
  bool wrote_run = false;
  // This adds 3 records more than 0xffffff, the largest count that 24 bits can hold. A count that
  // wrapped round would end at 2.
  for (std::uint32_t i = 0; i < (1u << 24) + 2; ++i)
    ASSERT_TRUE(AddSortRecord(build, {.key = 42, .flags = kWhiteWon, .mover = 0}, wrote_run));
  ASSERT_TRUE(FinishBookBuild(build));
  const RawBook book = ReadRawBook(folder.Read("book.bin"));
  EXPECT_EQ(book.records.at(42).played, 0xffffffu);
  EXPECT_EQ(book.records.at(42).flags, 128u);
}

TEST(BookCreation, ReportsAClusterTooLongToRead) {
  TempDir folder;
  BookBuild build;
  ASSERT_TRUE(BeginBookBuild(build, folder.Path("book.bin"), {}));
  bool wrote_run = false;
  // The bound is included, which makes one record more than the maximum. A key's slot is its top
  // 15 bits, so these small keys all share slot 0.
  for (std::uint64_t i = 0; i <= kMaxClusterRecords; ++i)
    ASSERT_TRUE(AddSortRecord(build, {.key = i, .flags = 0, .mover = 0}, wrote_run));
  ASSERT_TRUE(FinishBookBuild(build));
  EXPECT_EQ(build.counts.longest_cluster, kMaxClusterRecords + 1);

  const File book = OpenFile(folder.Path("book.bin"), "rb");
  testing::internal::CaptureStdout();
  const auto cluster = ReadBookCluster(book.get(), 0);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("only the first 8000"));
  ASSERT_TRUE(cluster);
  EXPECT_EQ(cluster->records.size(), std::size_t(kMaxClusterRecords));
}

TEST(BookCommand, MarksSetTheMasks) {
  // Doubled marks are taken as a pair first: !!! is 16 + 8 = 24. Single ! and ? give 8 + 2 = 10 in
  // either order, and the = of the promotion e8=Q! counts as 4 beside the 8.
  const struct {
    const char* text;
    std::uint32_t flags;
  } kCases[] = {{"!!=", 20}, {"??", 1},     {"!?", 10}, {"?!", 10},
                {"!!!", 24}, {"e8=Q!", 12}, {"x", 0}};
  for (const auto& c : kCases) EXPECT_EQ(MoveSuffixFlags(c.text), c.flags) << c.text;

  // Known starting values, to show that a mask command replaces its mask. Adding 20 to ~3u would
  // leave ~3u, which has those bits already.
  book_settings.book_accept_mask = ~3u;
  book_settings.book_reject_mask = 3;
  RunBookLine("book mask accept !!=");
  EXPECT_EQ(book_settings.book_accept_mask, 20u);
  RunBookLine("book mask reject ??");
  EXPECT_EQ(book_settings.book_reject_mask, 1u);
  EXPECT_EQ(book_settings.book_accept_mask, 20u);
  EXPECT_THAT(RunBookLine("book mask accept"), HasSubstr("usage:  book mask accept|reject"));
  EXPECT_THAT(RunBookLine("book random 2"), HasSubstr("valid options are 0-1."));
  EXPECT_EQ(book_settings.book_random, 2);
  EXPECT_THAT(RunBookLine("book width 3"), HasSubstr("choose from 3 best moves."));
  EXPECT_THAT(RunBookLine("book nonsense"), HasSubstr("usage:  book [option]"));
}

}  // namespace
