// The file commands as a user meets them: through the program's input.
#include <gmock/gmock.h>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Where the text first appears in the output, or the end.
std::size_t At(const std::string& output, const std::string& text) {
  // For missing text find returns npos, the largest size_t, and the minimum turns that into the
  // end of the output.
  return std::min(output.find(text), output.size());
}

TEST(InputFile, RunsBeforeTheLinesAlreadyTypedAndItsExitEndsItAlone) {
  const TempDir folder;
  folder.Write("commands", "st 3\nexit\nst 4\n");
  const std::string output = RunProgram(folder, "input commands\nst 7\nquit\n");
  EXPECT_LT(At(output, "search time set to 3.00"), At(output, "search time set to 7.00"));
  // Checked separately, because a missing 7.00 counts as the end of the output and would still
  // pass the comparison above.
  EXPECT_THAT(output, HasSubstr("search time set to 7.00"));
  EXPECT_THAT(output, Not(HasSubstr("search time set to 4.00")));
}

TEST(InputFile, GoesOnAfterThePersonalityFileThatItLoadsHasEnded) {
  const TempDir folder;
  folder.Write("commands", "personality load p\nst 6\n");
  // This exit ends the personality file alone: the 9 after it is not read, so the draw score stays
  // 5, and "st 6" in the outer file still runs.
  folder.Write("p.vmt", "personality 22 5\nexit\npersonality 22 9\n");
  const std::string output = RunProgram(folder, "input commands\npersonality list\nquit\n");
  EXPECT_THAT(output, HasSubstr("search time set to 6.00"));
  EXPECT_THAT(output, HasSubstr("draw score                                  5\n"));
}

TEST(InputFile, ThatReadsItselfIsRefused) {
  const TempDir folder;
  // Only the nested input is refused; the file goes on to its second line.
  folder.Write("again", "input again\nst 5\n");
  const std::string output = RunProgram(folder, "input again\nquit\n");
  EXPECT_THAT(output, HasSubstr("is already being read"));
  EXPECT_THAT(output, HasSubstr("search time set to 5.00"));
}

TEST(LoadCommand, SetsUpTheTitledPositionAndRunsNothingElse) {
  const TempDir folder;
  // "second" is enough to find the title "second one", whose setboard is taken while the "st 9"
  // before it is passed over. No title matches "third".
  folder.Write("positions",
               "title first\n"
               "setboard 4k3/8/8/8/8/8/8/4K2R w K -\n"
               "title second one\n"
               "st 9\n"
               "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\n");
  const std::string output =
      RunProgram(folder, "load positions second\nsavepos\nload positions third\nquit\n");
  EXPECT_THAT(output, HasSubstr("setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\n"));
  EXPECT_THAT(output, Not(HasSubstr("search time set to 9")));
}

TEST(TimeTest, EndsTheProgramAtTheEndOfInput) {
  // The input ends after a single answer, and the program must then finish rather than wait for
  // more.
  const std::string output = RunProgram("tt\n500\n");
  EXPECT_THAT(output, HasSubstr("time used? "));
  EXPECT_THAT(output, HasSubstr("time remaining (white):"));
}

TEST(SaveGame, KeepsTheFoldersOfItsFileName) {
  const TempDir folder;
  std::system(("mkdir " + folder.Path("out")).c_str());
  const std::string output =
      RunProgram(folder,
                 "xboard\nforce\nsetboard 4k3/8/8/8/8/8/4P3/4K2R b K -\nKd7\nO-O\n"
                 "savegame out/g.pgn\nquit\n");
  EXPECT_THAT(output, HasSubstr("PGN save complete."));
  // A file called out/g would mean that the name had been cut at its dot.
  EXPECT_FALSE(folder.Has("out/g"));
  // Black moves first, hence "1...", and the asterisk marks an unfinished game.
  EXPECT_THAT(folder.Read("out/g.pgn"), HasSubstr("\n1... Kd7 2. O-O *\n"));
}

}  // namespace
