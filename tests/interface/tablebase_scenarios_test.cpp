// The table words and the table files as a user or an interface meets them in the real program.
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/compressed.h"
#include "support/files.h"
#include "support/program.h"
#include "tablebase/files.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kQueenMatesInOne = "7k/8/6K1/8/8/8/8/1Q6 w - -";
constexpr const char* kRookMatesInOne = "7k/8/6K1/8/8/8/8/1R6 w - -";

std::string Table(const std::string& name) { return ReadFile(DataPath("tables/" + name)); }

// The tables for a rook or a queen against a bare king, with the queen's first file as the case
// makes it.
void WriteTables(const TempDir& tables, const std::function<void(const TempDir&)>& first_file) {
  for (const char* name : {"krk.nbw", "krk.nbb", "kqk.nbb"}) {
    tables.Write(name, Table(std::string("plain/") + name));
  }
  first_file(tables);
}

void Fifo(const TempDir& tables, const std::string& name) {
  ASSERT_EQ(mkfifo(tables.Path(name).c_str(), 0644), 0) << name;
}

// One table file that is not what its name says is refused with the reason, or passed over if it
// is no file at all; the engine goes on with the others, and takes the table from a sound file
// under another of its names.
TEST(TablebaseScenarios, PlayOnWithoutAFileThatCannotBeItsTable) {
  const std::string sound = Table("compressed/kqk.nbw.emd");
  const struct {
    const char* name;
    std::function<void(const TempDir&)> first_file;
    const char* message;  // after "*** ", with the folder for "@"
    bool queen_table;     // whether a sound file of it is there as well
  } kCases[] = {
      {"a damaged compressed file",
       [](const TempDir& tables) { tables.Write("kqk.nbw.emd", BytesOf({.format_tag = 0})); },
       "Unable to read @/kqk.nbw.emd - file broken\n", false},
      {"a compressed file cut short in its header",
       [&](const TempDir& tables) { tables.Write("kqk.nbw.emd", sound.substr(0, 70)); },
       "Unable to read @/kqk.nbw.emd - read error\n", false},
      {"a compressed file of other blocks",
       [](const TempDir& tables) { tables.Write("kqk.nbw.emd", BytesOf({.block_size_log2 = 12})); },
       "@/kqk.nbw.emd: Unsupported block size 4096\n", false},
      {"a plain file cut short",
       [](const TempDir& tables) { tables.Write("kqk.nbw", std::string(100, '\0')); },
       "@/kqk.nbw corrupted 25629 25629 100\n", false},
      {"a plain file cut short, and a sound compressed one",
       [&](const TempDir& tables) {
         tables.Write("kqk.nbw", std::string(100, '\0'));
         tables.Write("kqk.nbw.emd", sound);
       },
       "@/kqk.nbw corrupted 25629 25629 100\n", true},
      {"a directory under the plain name",
       [&](const TempDir& tables) {
         fs::create_directory(tables.Path("kqk.nbw"));
         tables.Write("kqk.nbw.emd", sound);
       },
       nullptr, true},
      {"a named pipe under the plain name",
       [&](const TempDir& tables) {
         Fifo(tables, "kqk.nbw");
         tables.Write("kqk.nbw.emd", sound);
       },
       nullptr, true},
      {"a named pipe alone", [](const TempDir& tables) { Fifo(tables, "kqk.nbw"); }, nullptr,
       false},
  };
  for (const auto& [name, first_file, message, queen_table] : kCases) {
    const TempDir tables, folder;
    WriteTables(tables, first_file);
    Program engine(folder);
    engine.Send("tbpath " + tables.Path() + "\negtb");
    const std::string found = engine.WaitFor("piece tablebase files found\n");
    if (message) {
      std::string line = message;
      line.replace(line.find('@'), 1, tables.Path());
      EXPECT_THAT(found, HasSubstr("\n*** " + line)) << name;
    } else {
      EXPECT_THAT(found, Not(HasSubstr("***"))) << name;
    }
    EXPECT_THAT(found, HasSubstr("\n3 piece tablebase files found\n")) << name;

    engine.Send(std::string("setboard ") + kQueenMatesInOne + "\negtb\nsetboard " +
                kRookMatesInOne + "\negtb\nsd 3\ngo");
    const std::string game = engine.WaitFor("Black(1): ");
    if (queen_table) {
      EXPECT_THAT(game, HasSubstr("1. Qb8#\n")) << name;
    } else {
      EXPECT_THAT(game, Not(HasSubstr("Qb8#"))) << name;
    }
    EXPECT_THAT(game, HasSubstr("1. Rb8#\n")) << name;
    EXPECT_THAT(game, HasSubstr("White(1): Rb8#\n")) << name;
    engine.Send("quit");
    engine.Finish();
    EXPECT_EQ(engine.ExitStatus(), 0) << name;
  }
}

// A file that was sound when the tables were set up may be replaced by the time a search first
// reads it. A named pipe in its place is not opened; the table is given up, and the game goes on.
TEST(TablebaseScenarios, GiveUpAFileThatBecomesANamedPipe) {
  const TempDir tables, folder;
  WriteTables(tables, [](const TempDir& in) { in.Write("kqk.nbw", Table("plain/kqk.nbw")); });
  Program engine(folder);
  engine.Send("xboard\nprotover 2\ntbpath " + tables.Path() + "\negtb\nping 1");
  engine.WaitFor("pong 1\n");
  fs::remove(tables.Path("kqk.nbw"));
  Fifo(tables, "kqk.nbw");

  engine.Send(std::string("new\nforce\nsetboard ") + kQueenMatesInOne + "\nsd 3\ngo");
  EXPECT_THAT(engine.WaitFor("move "), Not(HasSubstr("***")));
  EXPECT_EQ(engine.WaitFor("\n"), "Qb8#\n");
  engine.WaitFor("1-0 {White mates}");
  engine.Send("quit");
  engine.Finish();
  EXPECT_EQ(engine.ExitStatus(), 0);
}

// Under an interface, in the middle of a game, a damaged file costs the engine its table and
// nothing more: it goes on to mate with the tables it has.
TEST(TablebaseScenarios, FinishTheGameUnderAnInterfaceDespiteADamagedFile) {
  const TempDir tables, folder;
  WriteTables(tables,
              [](const TempDir& in) { in.Write("kqk.nbw.emd", BytesOf({.format_tag = 0})); });
  Program engine(folder);
  engine.Send("xboard\nprotover 2\nnew\nsd 4\ne4");
  engine.WaitFor("move ");
  engine.Send("force\ntbpath " + tables.Path() + "\negtb\nsetboard " + kRookMatesInOne + "\ngo");
  EXPECT_THAT(engine.WaitFor("move "),
              HasSubstr("*** Unable to read " + tables.Path() + "/kqk.nbw.emd - file broken\n"));
  EXPECT_EQ(engine.WaitFor("\n"), "Rb8#\n");
  engine.WaitFor("1-0 {White mates}");
  engine.Send("quit");
  engine.Finish();
  EXPECT_EQ(engine.ExitStatus(), 0);
}

// "egtb" with a number only sets how many men the search asks the tables about, so it is taken
// at once while the engine thinks; the search after it keeps to the new limit. The position
// after Qxd5 is in the tables, and "tb=" counts the searches' table hits.
TEST(TablebaseScenarios, SetTheMenLimitWhileTheEngineThinks) {
  const struct {
    const char* line;
    bool probes;
  } kCases[] = {{"egtb 2", false}, {"egtb 3", true}};
  for (const auto& [line, probes] : kCases) {
    const TempDir folder;
    Program engine(folder);
    engine.Send("xboard\nprotover 2\nnew\npost\ntbpath " + DataPath("tables/plain") +
                "\negtb\nforce\nsetboard "
                "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\nst 1000\ngo");
    engine.Send(std::string(line) + "\n?");
    engine.WaitFor("move ");
    engine.Send("force\nsetboard 7k/8/8/3r4/8/8/3Q4/1K6 w - -\nsd 4\ngo");
    const std::string search = engine.WaitFor("move ");
    EXPECT_THAT(search, HasSubstr("Qxd5")) << line;
    if (probes) {
      EXPECT_THAT(search, testing::ContainsRegex(" tb=[1-9]")) << line;
    } else {
      EXPECT_THAT(search, HasSubstr(" tb=0")) << line;
      EXPECT_THAT(search, Not(testing::ContainsRegex(" tb=[1-9]"))) << line;
    }
    engine.Send("quit");
    engine.Finish();
  }
}

// A cache larger than the memory falls back on the usual size, and takes no more memory than
// that while it finds out.
TEST(TablebaseScenarios, FallBackFromACacheBeyondTheMemory) {
  const std::uint64_t memory = std::uint64_t(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  const std::string output = RunProgram("cache " + std::to_string(8 * memory >> 20) + "M\ntbpath " +
                                        DataPath("tables/plain") + "\negtb\nsetboard " +
                                        kRookMatesInOne + "\negtb\nquit\n");
  EXPECT_THAT(output, HasSubstr("ERROR:  unable to malloc specified cache size, using default\n"
                                "EGTB cache memory = 16M bytes.\n"));
  EXPECT_THAT(output, HasSubstr("1. Rb8#"));
  rusage children;
  getrusage(RUSAGE_CHILDREN, &children);
  EXPECT_LT(std::uint64_t(children.ru_maxrss) * 1024, memory / 64);
}

}  // namespace
