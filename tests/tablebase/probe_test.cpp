/*
 * Checks reading endgame tables end to end: which files are found or refused, where an entry lies,
 * how its bytes become a value, and how the cache and file handles behave. A test usually builds a
 * folder of real, sparse or hand-made files, opens it through OpenTables, then asks for values by
 * position with Lookup or by table, side and index with TableValueAt. The opened paths and the
 * cache are shared by the whole process, so a test opens its own paths before it reads. Several
 * tests change or remove a file after opening it, to tell what comes from memory from what is read
 * on demand.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "board/last_search.h"
#include "common/score.h"
#include "support/compressed.h"
#include "support/files.h"
#include "support/tables.h"
#include "tablebase/cache.h"
#include "tablebase/files.h"
#include "tablebase/value.h"

namespace {

namespace fs = std::filesystem;

// A split side is cut every 2^31 bytes, which is 1,073,741,824 two-byte entries.
constexpr std::uint64_t kPieceBytes = std::uint64_t{1} << 31;
// White to move mates with Qb8, so this position needs only the file of the first listed side,
// kqk.nbw.
constexpr const char* kQueenMatesInOne = "7k/8/6K1/8/8/8/8/1Q6 w - -";
constexpr const char* kRookMatesInOne = "7k/8/6K1/8/8/8/8/1R6 w - -";

// Returns the number of men in the largest table found, 0 if there is none. The default cache is 1
// MiB; tests about eviction pass a count of slots instead.
int OpenTables(const std::string& directories, std::int64_t cache_bytes = 1 << 20) {
  const int men = TablebaseOpenPaths(directories);
  EXPECT_TRUE(TablebaseSetCacheMemory(cache_bytes));
  return men;
}

std::string Plain(const std::string& name) { return ReadFile(DataPath("tables/plain/" + name)); }

// A file of draws that takes no room on the disk.
void MakeSparse(const std::string& path, std::uint64_t bytes) {
  // The temporary stream creates or empties the file and closes it at once; the resize then fills
  // it with zeros, which read as draws.
  std::ofstream{path};
  fs::resize_file(path, bytes);
}

// Opening for both input and output keeps the other bytes of the file. A literal passed here ends
// at its first zero byte, so zeros need a std::string with a length. A failed assertion leaves
// only this function, not the calling test.
void Poke(const std::string& path, std::uint64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(file.seekp(std::streamoff(offset)) << bytes) << path;
}

// Gives the plain name, with the piece as one character: piece 0 of krbknp is krbknp.0.nbw, and
// piece 10 would be written "a".
std::string FileName(const TableDescriptor& table, TableSide side, std::uint64_t piece) {
  const std::string part =
      table.flags & kSplitFiles ? std::string(".") + "0123456789abcdefgh"[piece] : "";
  return table.name + part + (StoredSide(table, side) == kFirstListed ? ".nbw" : ".nbb");
}

void MakeSparseSide(const TempDir& folder, const TableDescriptor& table, TableSide side) {
  const std::uint64_t bytes = table.entry_count[side] * EntryBytes(table);
  // An unsplit side counts as one piece of its full size, so the loop runs once. A side without
  // entries gets no file.
  const std::uint64_t piece_bytes = table.flags & kSplitFiles ? kPieceBytes : bytes;
  for (std::uint64_t start = 0; start < bytes; start += piece_bytes) {
    MakeSparse(folder.Path(FileName(table, side, start / piece_bytes)),
               std::min(piece_bytes, bytes - start));
  }
}

void ExpectKnownValues() {
  const auto rows = ReadTable("tablebase-values.tsv");
  ASSERT_EQ(rows.size(), 200);
  for (const auto& row : rows) {
    const Board board = BoardOf(row[0]);
    // A draw is expected as the draw value of the side to move, so the result depends on
    // last_search as the caller left it.
    EXPECT_EQ(Lookup(board),
              row[1] == "draw" ? last_search.draw_value[board.side] : std::stoi(row[1]))
        << row[0];
  }
}

TEST(Probe, GivesTheKnownValuesFromPlainAndCompressedFiles) {
  // Different values for the two sides show up a draw scored for the wrong one.
  last_search.draw_value = {-7, 7};
  for (const char* folder : {"tables/plain", "tables/compressed"}) {
    // Three slots cannot hold even the four blocks of the kqk side (25,629 bytes in blocks of
    // 8,192), so blocks must be replaced and loaded again.
    for (const int slots : {3, 100}) {
      ASSERT_EQ(OpenTables(DataPath(folder), slots * kCacheSlotBytes), 3);
      ExpectKnownValues();
    }
  }
}

TEST(Probe, ServesEightThreadsThroughOneSlot) {
  const TempDir folder;
  // The plain kpk file comes before the compressed one, so both kinds of file pass through the
  // single slot.
  folder.Write("kpk.nbw", Plain("kpk.nbw"));
  OpenTables(folder.Path() + ":" + DataPath("tables/compressed"), kCacheSlotBytes);
  // Declared after the folder, so the threads are joined before the folder goes away.
  std::vector<std::jthread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back(ExpectKnownValues);
}

TEST(Probe, KnowsNothingWithoutATableOrASlot) {
  // One byte short of a slot leaves no slot at all, and no value can be read even though the table
  // is there.
  OpenTables(DataPath("tables/plain"), kCacheSlotBytes - 1);
  EXPECT_FALSE(Lookup(kQueenMatesInOne));
  OpenTables(DataPath("tables/plain"));
  EXPECT_EQ(Lookup(kQueenMatesInOne), kMatesAtOnce);
  for (const char* fen : {"7k/8/6K1/8/8/8/8/8 w - -", "7k/8/6K1/8/8/8/8/QQ6 b - -", kStartFen}) {
    EXPECT_FALSE(Lookup(fen)) << fen;
  }
  // Opening a new path list also drops the tables of the previous one.
  EXPECT_EQ(OpenTables("/no/such/folder"), 0);
  EXPECT_FALSE(Lookup(kQueenMatesInOne));
}

// All 440 tables at their true sizes: split sides, two-byte entries and offsets beyond 4 GB. Each
// position is a draw until a mate is written at the place where its entry should be.
TEST(Probe, ReadsEachPositionFromItsPlaceInAFullSet) {
  const TempDir folder;
  for (int table = 1; table <= kTableCount; ++table) {
    MakeSparseSide(folder, TableDescriptorTable[table], kFirstListed);
    MakeSparseSide(folder, TableDescriptorTable[table], kSecondListed);
  }
  ASSERT_EQ(OpenTables(folder.Path()), 6);

  const auto rows = ReadTable("tablebase-indices.tsv");
  ASSERT_EQ(rows.size(), 1904);
  for (const auto& row : rows) {
    const TableDescriptor& table = TableDescriptorTable[TableNumber(row[1])];
    const bool wide = table.flags & kTwoByteEntries;
    const std::uint64_t offset = std::stoull(row[3]) * EntryBytes(table);
    // For example, entry 1,073,741,829 of a split two-byte table is at byte 2,147,483,658, which
    // is byte 10 of piece 1.
    const std::uint64_t piece = table.flags & kSplitFiles ? offset / kPieceBytes : 0;
    const std::string path = folder.Path(FileName(table, TableSide(std::stoi(row[2])), piece));

    // The wide entry is stored low byte first: ca 80 is 0x80ca, or -32566 as a signed number.
    Poke(path, offset - piece * kPieceBytes, wide ? "\xca\x80" : "\x7b");
    // Setting the cache again empties it; otherwise a block loaded for an earlier row could hide
    // the bytes just written.
    TablebaseSetCacheMemory(kCacheSlotBytes);
    EXPECT_EQ(Lookup(row[0]), wide ? 2 * 200 - kMate : kMate - 2 * 4) << row[0];
    // Back to a draw, so that a later row which reads the wrong place cannot meet this mate.
    Poke(path, offset - piece * kPieceBytes, std::string(EntryBytes(table), '\0'));
  }
}

TEST(TableValues, ComeFromOneOrTwoBytes) {
  const TempDir folder;
  const int kppkp = TableNumber("kppkp"), krnknn = TableNumber("krnknn");
  MakeSparseSide(folder, TableDescriptorTable[kppkp], kSecondListed);
  // Written from byte 1, so entry 0 stays a draw. In one-byte entries 0x01 gives 32641 and 0x7e
  // gives 32766, while 0x7f means no result.
  Poke(folder.Path("kppkp.nbb"), 1, "\x01\x7e\x7f\xff\x82\x81\x80");
  // Nine bytes make four whole entries and a half: 0x7ffe, 0x8002, 0x7fff, 0x8001. The last two
  // are no results, as are the half entry and the one after it.
  folder.Write("krnknn.nbw", "\xfe\x7f\x02\x80\xff\x7f\x01\x80\x01");  // cut short within an entry
  OpenTables("/no/such/folder", kCacheSlotBytes);
  EXPECT_EQ(TableValueAt(kppkp, kSecondListed, 56'802'428), kNoResult);  // not without its file
  OpenTables(folder.Path(), kCacheSlotBytes);

  const auto values = [](int table, TableSide side, int count) {
    std::vector<int> list;
    for (int index = 0; index < count; ++index) list.push_back(TableValueAt(table, side, index));
    return list;
  };
  EXPECT_THAT(values(kppkp, kSecondListed, 8),
              testing::ElementsAre(0, 32641, 32766, kNoResult, -32641, -32766, -32640, 32640));
  EXPECT_THAT(values(krnknn, kFirstListed, 6),
              testing::ElementsAre(32766, -32766, kNoResult, kNoResult, kNoResult, kNoResult));
  // The byte in the file is zero here, yet the value is not a draw: this entry has a value of its
  // own, and its neighbour shows that the exception covers no more than it should.
  EXPECT_EQ(TableValueAt(kppkp, kSecondListed, 56'802'428), -32639);
  EXPECT_EQ(TableValueAt(kppkp, kSecondListed, 56'802'429), 0);
}

TEST(TableValues, EndWithTheSideAlthoughTheFileGoesOn) {
  const TempDir folder;
  const int table = TableNumber("kbnknn");
  const std::uint64_t count = TableDescriptorTable[table].entry_count[kFirstListed];
  // One-byte entries, so the file holds 100 entries more than the side has. The limit must come
  // from the table's entry count, not from the file's length.
  MakeSparse(folder.Path("kbnknn.nbw"), count + 100);
  OpenTables(folder.Path());
  EXPECT_EQ(TableValueAt(table, kFirstListed, count - 1), kTableDraw);
  EXPECT_EQ(TableValueAt(table, kFirstListed, count), kNoResult);
}

TEST(Cache, DropsTheBlockUsedLongestAgo) {
  const TempDir folder;
  const int kpk = TableNumber("kpk");
  MakeSparseSide(folder, TableDescriptorTable[kpk], kFirstListed);
  OpenTables(folder.Path(), 2 * kCacheSlotBytes);
  const auto read = [&](int block) { return TableValueAt(kpk, kFirstListed, block * kBlockSize); };
  // Reading block 0 again leaves block 2 as the oldest, so block 4 takes its slot.
  for (const int block : {0, 2, 0, 4}) EXPECT_EQ(read(block), kTableDraw);

  // With the file emptied, only blocks still in memory can answer.
  fs::resize_file(folder.Path("kpk.nbw"), 0);
  EXPECT_EQ(read(0), kTableDraw);
  EXPECT_EQ(read(4), kTableDraw);
  EXPECT_EQ(read(2), kNoResult);
}

TEST(TableFiles, AreFoundUnderEveryName) {
  const std::string bytes = ReadFile(DataPath("tables/compressed/kqk.nbw.emd"));
  for (const char* name : {"kqk.nbw.emd", "kqk_nbw.emd", "kqk_nbw_emd", "kqknbw.emd"}) {
    const TempDir folder;
    folder.Write(name, bytes);
    EXPECT_EQ(OpenTables(folder.Path() + "/"), 3) << name;
    EXPECT_EQ(Lookup(kQueenMatesInOne), kMatesAtOnce) << name;
    // Only the file for White to move exists, so the same position with Black to move has no
    // value.
    EXPECT_FALSE(Lookup("7k/8/6K1/8/8/8/8/1Q6 b - -")) << name;
  }

  const TempDir folder;
  // None of these spellings is accepted for its table; krbkbn, for one, is split and needs a piece
  // number.
  for (const char* name : {"knnknnnbw.emd", "krbkbn.0_nbw.emd", "krbkbn.nbw", "knkn.nbb"}) {
    folder.Write(name, "never opened");
  }
  EXPECT_EQ(OpenTables(folder.Path()), 0);
}

TEST(TableFiles, ComeFromTheFirstDirectoryThatHasThem) {
  const TempDir first, second, working;
  first.Write("kqk.nbw", Plain("kqk.nbw"));
  second.Write("kqk.nbw", "never opened");
  working.Write("krk.nbw", Plain("krk.nbw"));
  MakeSparseSide(second, TableDescriptorTable[TableNumber("kqqqk")], kSecondListed);
  const fs::path home = fs::current_path();
  fs::current_path(working.Path());

  // Commas, semicolons and colons all separate directories, and a missing directory is skipped.
  // The 5 comes from kqqqk in the second folder.
  EXPECT_EQ(OpenTables("nowhere," + first.Path() + ";" + second.Path()), 5);
  EXPECT_EQ(Lookup(kQueenMatesInOne), kMatesAtOnce);
  EXPECT_FALSE(Lookup(kRookMatesInOne));
  // The empty entry after the colon stands for the current directory, which is where krk is found.
  EXPECT_EQ(OpenTables(first.Path() + ":"), 3);
  EXPECT_EQ(Lookup(kRookMatesInOne), kMatesAtOnce);
  // Must come before the folders are removed, so that the process does not stay in a deleted
  // directory.
  fs::current_path(home);
}

TEST(TableFiles, GatherTheirPiecesInOrderAndFailOneByOne) {
  const TempDir a, b, c;
  const int table = TableNumber("krbknp");
  const auto read = [&](int piece) {
    // The first entry of a piece: two-byte entries make the index half the byte offset.
    return TableValueAt(table, kFirstListed, piece * kPieceBytes / 2);
  };
  a.Write("krbknp.1.nbw", "aa");  // passed over: piece 0 is not known yet
  b.Write("krbknp.0.nbw", "bb");
  c.Write("krbknp.1.nbw", "cc");
  c.Write("krbknp.2.nbw.emd",
          BytesOf({std::vector<std::string>(1 << 18, "x"), 0, PackedLengths({0, 0, 1})}));
  c.Write("krbknp.4.nbw", "ee");
  ASSERT_EQ(OpenTables(a.Path() + ":" + b.Path() + ":" + c.Path()), 6);
  // Piece 0 was accepted at opening, so its loss shows only when it is read. The side stays
  // available because its other pieces still serve.
  fs::remove(b.Path("krbknp.0.nbw"));

  EXPECT_EQ(read(0), kNoResult);
  // Both bytes are the letter c (0x63), so this is piece 1 from the third folder, not the one from
  // the first.
  EXPECT_EQ(read(1), 0x6363);
  EXPECT_EQ(read(2), 0x0202);
  EXPECT_EQ(read(4), kNoResult);
  EXPECT_TRUE(TableSideAvailable(table, kFirstListed));
}

// Either size of piece may stand in any place, so reading past the end of a short one in the
// middle of a side is no failure of its file: a plain one and a compressed one alike keep serving.
TEST(TableFiles, KeepAShortPieceThatIsReadPastItsEnd) {
  const int table = TableNumber("krbknp");
  // The size of the last piece: 473,119,616 entries or 946,239,232 bytes, which take 115,508
  // blocks with 5,888 bytes in the last.
  const std::uint64_t short_bytes =
      TableDescriptorTable[table].entry_count[kFirstListed] * 2 % kPieceBytes;
  const std::uint64_t blocks = (short_bytes + kBlockSize - 1) / kBlockSize;
  const std::string compressed =
      BytesOf({std::vector<std::string>(blocks, "x"),
               std::uint32_t(short_bytes - (blocks - 1) * kBlockSize), PackedLengths({0, 0, 1})});
  for (const bool is_plain : {false, true}) {
    const TempDir folder;
    const std::string name = is_plain ? "krbknp.0.nbw" : "krbknp.0.nbw.emd";
    if (is_plain) {
      MakeSparse(folder.Path(name), short_bytes);
      Poke(folder.Path(name), 0, "\2\2");
      Poke(folder.Path(name), short_bytes - 2, "\2\2");
    } else {
      folder.Write(name, compressed);
    }
    ASSERT_EQ(OpenTables(folder.Path()), 6) << name;
    const auto read = [&](std::uint64_t byte) {
      return TableValueAt(table, kFirstListed, byte / 2);
    };
    // The reads past the end come first, one beyond the last block and one inside it, so a file
    // given up because of them would fail the reads below.
    EXPECT_EQ(read(blocks * kBlockSize), kNoResult) << name;
    EXPECT_EQ(read(short_bytes), kNoResult) << name;
    EXPECT_EQ(read(short_bytes - 2), 0x0202) << name;
    EXPECT_EQ(read(0), 0x0202) << name;
    EXPECT_TRUE(TableSideAvailable(table, kFirstListed)) << name;
  }
}

TEST(TableFiles, AreGivenUpWhenTheyCannotBeRead) {
  const TempDir folder;
  folder.Write("kqk.nbw", Plain("kqk.nbw"));
  // The size is right for krk, so the file passes at opening and fails only when a block is read.
  folder.Write("krk.nbw.emd", BytesOf({{"x", "x", "x", "x"}, 27'030 - 3 * kBlockSize}));
  OpenTables(folder.Path());
  fs::remove(folder.Path("kqk.nbw"));
  EXPECT_FALSE(Lookup(kQueenMatesInOne));
  EXPECT_FALSE(Lookup(kRookMatesInOne));
  // One failed read gives up an unsplit side for good, unlike a split one, which loses just the
  // piece.
  EXPECT_FALSE(TableSideAvailable(TableNumber("kqk"), kFirstListed));
  EXPECT_FALSE(TableSideAvailable(TableNumber("krk"), kFirstListed));
}

TEST(TableFiles, ShareTheLastFileHandles) {
  OpenTables(DataPath("tables/plain"), kCacheSlotBytes);
  rlimit usual;
  getrlimit(RLIMIT_NOFILE, &usual);
  // The lowest free descriptor number; a limit three above it leaves at most three handles for the
  // ten files read below.
  const int first_free = dup(0);
  close(first_free);
  // Only the soft limit is lowered, so the usual one can be restored afterwards.
  const rlimit scarce = {rlim_t(first_free + 3), usual.rlim_max};
  setrlimit(RLIMIT_NOFILE, &scarce);
  int readable = 0;
  for (int table = 1; table <= 5; ++table) {
    for (const TableSide side : {kFirstListed, kSecondListed}) {
      readable += CacheEntryFetch(table, side, 0).has_value();
    }
  }
  setrlimit(RLIMIT_NOFILE, &usual);
  EXPECT_EQ(readable, 10);
}

}  // namespace

namespace {

// A file that cannot be the table it is named for would give wrong values. It is refused with the
// reason, and the table is looked for under its other names.
TEST(TableFiles, AreRefusedWhenTheyCannotBeTheirTable) {
  // Three full blocks and 1,053 bytes make the 25,629 entries of kqk, so opening accepts this
  // file.
  const std::string kqk_blocks = BytesOf({{"x", "x", "x", "x"}, 25'629 - 3 * kBlockSize});
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } kCases[] = {
      {"kqk.nbw", std::string(100, '\0'), "kqk.nbw corrupted 25629 25629 100\n"},
      {"kqk.nbw.emd", BytesOf({{"x", "x", "x"}, 1}), "kqk.nbw.emd corrupted 25629 25629 16385\n"},
      {"kqk.nbw.emd", kqk_blocks.substr(0, 70), "Unable to read .*kqk.nbw.emd - read error\n"},
      {"kqk.nbw.emd", BytesOf({.format_tag = 0}), "Unable to read .*kqk.nbw.emd - file broken\n"},
      {"kqk.nbw.emd", BytesOf({.block_size_log2 = 12}),
       "kqk.nbw.emd: Unsupported block size 4096\n"},
      {"krbknp.1.nbw.emd", BytesOf({{"x"}, 7}),
       "krbknp.1.nbw.emd corrupted 1073741824 473119616 3\n"},
  };
  const int kqk = TableNumber("kqk"), krbknp = TableNumber("krbknp");
  for (const auto& [name, bytes, message] : kCases) {
    const TempDir folder;
    // Piece 1 is looked for only once piece 0 is known. An empty plain file is enough for that,
    // and it keeps the largest table at six men.
    folder.Write("krbknp.0.nbw", "");
    folder.Write(name, bytes);
    testing::internal::CaptureStdout();
    EXPECT_EQ(TablebaseOpenPaths(folder.Path()), 6) << name;
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::MatchesRegex(std::string("\\*\\*\\* .*") + message))
        << name;
    EXPECT_FALSE(TableSideRegistered(kqk, kFirstListed)) << name;
    EXPECT_TRUE(TableSideRegistered(krbknp, kFirstListed)) << name;

    // The next name, or the next directory, may hold a sound file.
    const TempDir sound;
    sound.Write("kqk.nbw", Plain("kqk.nbw"));
    sound.Write("krbknp.1.nbw", std::string(16, '\0'));
    folder.Write("kqk_nbw.emd", kqk_blocks);
    testing::internal::CaptureStdout();
    OpenTables(folder.Path() + ":" + sound.Path());
    // Refused files are reported again here; the text is dropped, but the capture must end before
    // the next one starts.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(TableSideAvailable(kqk, kFirstListed)) << name;
    // This index is the first entry of piece 1, so the draw comes from the 16 zero bytes in the
    // second folder.
    EXPECT_EQ(TableValueAt(krbknp, kFirstListed, kPieceBytes / 2), kTableDraw) << name;
  }

  // The first compressed file fixes the banner for the others: "krk" comes before "kqk".
  const TempDir folder;
  folder.Write("kqk.nbw.emd", kqk_blocks);
  Container krk = {{"x", "x", "x", "x"}, 27'030 - 3 * kBlockSize};
  krk.banner = '*';
  folder.Write("krk.nbw.emd", BytesOf(krk));
  testing::internal::CaptureStdout();
  EXPECT_EQ(TablebaseOpenPaths(folder.Path()), 3);
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::MatchesRegex("\\*\\*\\* Unable to read .*kqk.nbw.emd - read error\n"));
  EXPECT_FALSE(TableSideRegistered(kqk, kFirstListed));
  EXPECT_TRUE(TableSideRegistered(TableNumber("krk"), kFirstListed));
}

// Only a regular file opens as a table: a directory under a table's name is passed over.
TEST(TableFiles, AreOnlyRegularFiles) {
  const TempDir folder;
  fs::create_directory(folder.Path("kqk.nbw"));
  fs::create_directory(folder.Path("krk.nbw"));
  folder.Write("kqk.nbw.emd", ReadFile(DataPath("tables/compressed/kqk.nbw.emd")));
  testing::internal::CaptureStdout();
  // The three men come from the compressed kqk, the next name tried after the directory; the empty
  // output below shows that a directory is not reported as a broken file.
  EXPECT_EQ(OpenTables(folder.Path()), 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(MovesToMate(Lookup(kQueenMatesInOne).value()), 1);
  EXPECT_FALSE(TableSideRegistered(TableNumber("krk"), kFirstListed));
}

}  // namespace
