/*
 * Checks that personality commands set evaluation terms, list them, and save and load them as
 * files. A personality file is a list of commands, so loading it runs its lines much as if they
 * were typed. All tests but the last run the command in the test process, and several read the
 * terms back through ValuesOf to see what was stored or left alone. The last runs the whole
 * program, because it needs the list and name commands to work together.
 */
#include "interface/commands/personality.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "evaluate/personality.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The number must belong to a defined term, because the result of FindTerm is dereferenced.
std::vector<int> ValuesOf(int number) { return TermValues(*FindTerm(number)); }

TEST(PersonalityCommand, SetsATermOnlyWithAllItsValues) {
  // The values are taken before the refused lines run, so the test does not depend on the
  // defaults.
  const std::vector<int> pawn = ValuesOf(11), draw = ValuesOf(22);
  // Term 11 takes two values and term 22 takes one. Numbers must be checked before they are
  // narrowed: 4294967301 is 2^32 + 5 and would pass as 5 in 32 bits. A line without a number is
  // reported as term 0.
  const struct {
    const char* line;
    const char* message;
  } kRefused[] = {
      {"personality 11 100", "requires exactly 2 values, found 1."},
      {"personality 22 1 2", "this eval term requires exactly 1 value."},
      {"personality 22", "this eval term requires exactly 1 value."},
      {"personality 0 5", "ERROR.  evaluation term 0 is not defined"},
      {"personality 300 5", "ERROR.  evaluation term 300 is not defined"},
      {"personality -1 5", "ERROR.  evaluation term -1 is not defined"},
      {"personality 4294967307 5 5", "is not defined"},  // 11 in 32 bits
      {"personality", "ERROR.  evaluation term 0 is not defined"},
      {"personality 22 4294967301", "is too large"},
      {"personality 11 100 99999", "must be from"},
  };
  for (const auto& [line, message] : kRefused) {
    testing::internal::CaptureStdout();
    RunCommand(PersonalityCommand, line);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(message)) << line;
  }
  // One check after all the lines also shows that nothing is stored in part: "11 100 99999" has a
  // good first value, yet 100 must not remain.
  EXPECT_EQ(ValuesOf(11), pawn);
  EXPECT_EQ(ValuesOf(22), draw);

  RunCommand(PersonalityCommand, "personality 11 90 110");
  EXPECT_EQ(ValuesOf(11), (std::vector<int>{90, 110}));
}

TEST(PersonalityCommand, ListsEveryTerm) {
  const std::string listing = RunCommandOutput(PersonalityCommand, "personality list");
  const std::string rule(50, '=');
  EXPECT_THAT(listing, HasSubstr(rule + "\n=         raw piece values"));
  EXPECT_THAT(listing, HasSubstr(" 11  pawn value"));
  EXPECT_THAT(listing, HasSubstr(" 22  draw score"));
}

TEST(PersonalityFiles, LoadWhatWasSaved) {
  const TempDir folder;
  // The name has no suffix, and saving adds ".vmt" to it.
  const std::string name = folder.Path("sub/x");
  mkdir(folder.Path("sub").c_str(), 0700);
  RunCommand(PersonalityCommand, "personality 12 300 310");
  EXPECT_THAT(RunCommandOutput(PersonalityCommand, "personality save " + name),
              HasSubstr("saving to file \"" + name + ".vmt\""));
  const std::string saved = folder.Read("sub/x.vmt");
  EXPECT_THAT(saved, HasSubstr("personality  12 300 310 \n"));
  EXPECT_TRUE(saved.ends_with("\nexit\n"));

  // Other values are set first, so that finding 300 and 310 afterwards proves that the file was
  // loaded.
  RunCommand(PersonalityCommand, "personality 12 325 325");
  chmod(folder.Path("sub/x.vmt").c_str(), 0400);  // a file that may only be read loads
  RunCommand(PersonalityCommand, "personality load " + name + ".vmt");
  EXPECT_EQ(ValuesOf(12), (std::vector<int>{300, 310}));

  // A second save must give the same text, which extends the check from term 12 to everything the
  // file holds.
  RunCommand(PersonalityCommand, "personality save " + folder.Path("y"));
  const std::string again = folder.Read("y.vmt");
  EXPECT_EQ(again, saved);
}

TEST(PersonalityFiles, EndAtTheirExitAndIgnoreTheirComments) {
  const TempDir folder;
  // The words after "->" must not count as values, or the line would be refused for having more
  // than one. Reading stops at exit, so the 9 is never set.
  folder.Write("p.vmt",
               "personality 22 5 -> the draw score\n"
               "exit\n"
               "personality 22 9\n");
  RunCommand(PersonalityCommand, "personality load " + folder.Path("p"));
  EXPECT_EQ(ValuesOf(22), std::vector<int>{5});
}

TEST(PersonalityFiles, ThatLoadThemselvesStopWithAMessage) {
  const TempDir folder;
  // Loading a sets the term to 7 and opens b, whose request for a is refused because a is still
  // open. Reading then goes on in b, so the final 8 shows that only the one line was given up.
  folder.Write("a.vmt", "personality 22 7\npersonality load " + folder.Path("b") + "\n");
  folder.Write("b.vmt", "personality load " + folder.Path("a") + "\npersonality 22 8\n");
  const std::string output =
      RunCommandOutput(PersonalityCommand, "personality load " + folder.Path("a"));
  EXPECT_THAT(output, HasSubstr("a.vmt is already being read"));
  EXPECT_EQ(ValuesOf(22), std::vector<int>{8});
}

TEST(PersonalityFiles, ThatCannotBeOpenedAreReported) {
  const TempDir folder;
  EXPECT_THAT(RunCommandOutput(PersonalityCommand, "personality load " + folder.Path("none")),
              HasSubstr("Unable to open personality file"));
  // The message names the file as it was typed, without the added suffix.
  EXPECT_THAT(RunCommandOutput(PersonalityCommand, "personality save " + folder.Path("no/x")),
              HasSubstr("ERROR.  Unable to open " + folder.Path("no/x") + " for writing"));
}

// The special player's own file is loaded when the game against that player is named.
TEST(PersonalityFiles, OfASpecialPlayerAreLoadedForTheGameAgainstThem) {
  const TempDir folder;
  // The line is a search depth command, not a personality one, so its reply in the output proves
  // that the file's lines were carried out and not merely that it was opened.
  folder.Write("friend.vmt", "sd 7\nexit\n");
  const std::string output =
      RunProgram(folder, "list SP +friend personality friend\nname friend\nquit\n");
  EXPECT_THAT(output, HasSubstr("Loading personality file friend.vmt\n"));
  EXPECT_THAT(output, Not(HasSubstr("Unable to open personality file")));
  EXPECT_THAT(output, HasSubstr("search depth set to 7."));
}

}  // namespace
