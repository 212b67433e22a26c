// The log and game-history files as runs of the program leave them on disk: across runs, new
// games, take-backs, files that cannot be made, and two engines that share a working folder.
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kNoFile = nullptr;

// The records of a game-history file, one per ply.
std::string Records(std::initializer_list<const char*> moves) {
  std::string text;
  for (const char* move : moves)
    text += std::string(9 - std::string(move).size(), ' ') + move + '\n';
  return text;
}

// Runs one after another in one folder, and the files they leave: a file and its content, an
// empty text for a file that must be there whatever it holds, or kNoFile for one that must not.
struct RunsCase {
  const char* name;
  std::vector<std::string> runs;
  std::vector<std::pair<const char*, const char*>> files;
};

TEST(GameFiles, ARunTakesAPairThatNoPlayedGameHolds) {
  const RunsCase cases[] = {
      {"a run that played nothing leaves its pair to the next",
       {"quit\n", "quit\n"},
       {{"log.001", ""}, {"game.001", ""}, {"log.002", kNoFile}}},
      {"a short played game is kept",
       {"xboard\nforce\ne4\nquit\n", "quit\n"},
       {{"game.001", "       e4\n"}, {"log.002", ""}, {"game.002", ""}}},
      {"a game of passes is kept",
       {"xboard\nforce\nblack\nquit\n", "quit\n"},
       {{"game.001", "     pass\n"}, {"log.002", ""}}},
      {"a new game after a move writes the next pair",
       {"xboard\nforce\ne4\nnew\nforce\nd4\nd5\nremove\nc4\nquit\n"},
       {{"game.001", "       e4\n"}, {"game.002", "       c4\n       d5\n"}, {"log.003", kNoFile}}},
      {"a new game after a game read in writes the next pair",
       {"xboard\nforce\nread game.pgn\nnew\nforce\nd4\nquit\n"},
       {{"game.001", "       e4\n       e5\n"}, {"game.002", "       d4\n"}}},
      {"a new game after moves entered in analysis writes the next pair",
       {"xboard\nforce\nanalyze\ne4\nexit\nnew\nforce\nd4\nquit\n"},
       {{"game.001", "       e4\n"}, {"game.002", "       d4\n"}}},
      {"a new game before a move keeps the pair",
       {"xboard\nnew\nforce\nnew\nforce\nd4\nquit\n"},
       {{"game.001", "       d4\n"}, {"log.002", kNoFile}}},
  };
  for (const RunsCase& test : cases) {
    const TempDir folder;
    folder.Write("game.pgn", "1. e4 e5 *\n");
    for (const std::string& input : test.runs) RunProgram(folder, input);
    for (const auto& [name, content] : test.files) {
      EXPECT_EQ(folder.Has(name), content != kNoFile) << test.name << ": " << name;
      if (content && *content && folder.Has(name)) {
        EXPECT_EQ(folder.Read(name), content) << test.name << ": " << name;
      }
    }
  }
}

// A match of the program against itself, both started in one folder: each keeps its own game.
TEST(GameFiles, TwoEnginesInOneFolderKeepAPairEach) {
  const TempDir folder;
  Program first(folder);
  first.WaitFor("cpus)");
  Program second(folder);
  second.WaitFor("cpus)");
  first.Send("xboard\nforce\ne4\nnew\nforce\nNf3");
  second.Send("xboard\nforce\nd4\nnew\nforce\nc4");
  first.Send("quit");
  second.Send("quit");
  first.Finish();
  second.Finish();
  ASSERT_EQ(first.ExitStatus(), 0);
  ASSERT_EQ(second.ExitStatus(), 0);

  std::vector<std::string> games;
  for (const char* name : {"game.001", "game.002", "game.003", "game.004"}) {
    ASSERT_TRUE(folder.Has(name)) << name;
    games.push_back(folder.Read(name));
  }
  EXPECT_THAT(games, testing::UnorderedElementsAre(Records({"e4"}), Records({"d4"}),
                                                   Records({"Nf3"}), Records({"c4"})));
  // Each log holds the input of its own game alone.
  for (const char* name : {"log.001", "log.002", "log.003", "log.004"}) {
    const std::string log = folder.Read(name);
    int moves = 0;
    for (const char* move : {"): e4\n", "): d4\n", "): Nf3\n", "): c4\n"}) {
      moves += Occurrences(log, move);
    }
    EXPECT_EQ(moves, 1) << name << ":\n" << log;
  }
}

// A pair that cannot be made, here because a folder has the game-history file's name, stops
// nothing: the game goes on with the moves it had, and the files already written keep theirs.
struct FailureCase {
  const char* name;
  const char* input;
  std::vector<const char*> printed;
  const char* saved;  // the moves of the game that "savegame" wrote
  const char* first_game;
};

TEST(GameFiles, APairThatCannotBeMadeLosesNothing) {
  const FailureCase cases[] = {
      {"log on",
       "xboard\nforce\ne4\ne5\nlog on\nNf3\nundo\nsavegame saved.pgn\nquit\n",
       {"ERROR, unable to open game history file ./game.002\n"},
       "\n1. e4 e5 *\n",
       "       e4\n       e5\n      Nf3\n"},
      {"a new game",
       "xboard\nforce\ne4\nnew\nforce\nd4\nd5\nundo\nsavegame saved.pgn\nquit\n",
       {"ERROR, unable to open game history file ./game.002\n"},
       "\n1. d4 *\n",
       "       e4\n"},
      {"log off in a new game that could not have its own pair",
       "xboard\nforce\ne4\nnew\nforce\nd4\nlog off\nd5\nundo\nsavegame saved.pgn\nquit\n",
       {"ERROR, unable to open game history file ./game.002\n"},
       "\n1. d4 *\n",
       "       e4\n"},
      {"a new game after a typed log folder, which is refused",
       "xboard\nforce\nlogpath nodir\ne4\nnew\nforce\nd4\nsavegame saved.pgn\nquit\n",
       {"ERROR -- this must be used on command line only\n",
        "ERROR, unable to open game history file ./game.002\n"},
       "\n1. d4 *\n",
       "       e4\n"},
  };
  for (const FailureCase& test : cases) {
    const TempDir folder;
    RunProgram(folder, "quit\n");  // so that the pair of number 1 exists, and is reused
    std::system(("mkdir " + folder.Path("game.002")).c_str());
    const std::string output = RunProgram(folder, test.input);
    for (const char* text : test.printed) EXPECT_THAT(output, HasSubstr(text)) << test.name;
    EXPECT_THAT(output, Not(HasSubstr("exiting"))) << test.name;
    EXPECT_THAT(folder.Read("saved.pgn"), testing::EndsWith(test.saved)) << test.name;
    EXPECT_EQ(folder.Read("game.001"), test.first_game) << test.name;
    EXPECT_FALSE(folder.Has("log.002")) << test.name;
    EXPECT_FALSE(folder.Has("nodir")) << test.name;
  }
}

// The folder of the logs taken away during a game: the next game is played and saved all the same.
TEST(GameFiles, GoOnWhenTheirFolderHasGone) {
  const TempDir folder;
  std::system(("mkdir " + folder.Path("logs")).c_str());
  Program program(folder, {.arguments = {"logpath=logs"}});
  program.WaitFor("cpus)");
  std::system(("rm -r " + folder.Path("logs")).c_str());
  program.Send("xboard\nforce\ne4\nnew\nforce\nd4\nd5\nundo\nsavegame saved.pgn\nquit");
  const std::string output = program.Finish();
  EXPECT_EQ(program.ExitStatus(), 0) << output;
  EXPECT_THAT(output, HasSubstr("ERROR, unable to open log file logs/log.002\n"));
  EXPECT_THAT(folder.Read("saved.pgn"), testing::EndsWith("\n1. d4 *\n"));
}

// A directory typed once the files are open changes nothing; on the command line it is taken.
TEST(PathCommands, AreTakenOnlyBeforeTheFilesAreOpen) {
  const TempDir folder;
  std::system(("mkdir " + folder.Path("logs") + " " + folder.Path("typed")).c_str());
  const std::string output =
      RunProgram(folder, "logpath typed\nbookpath typed\nxboard\nforce\ne4\nnew\nquit\n",
                 {.arguments = {"logpath=logs"}});
  EXPECT_EQ(Occurrences(output, "ERROR -- this must be used on command line only\n"), 2);
  EXPECT_EQ(folder.Read("logs/game.001"), "       e4\n");
  EXPECT_TRUE(folder.Has("logs/log.002"));
  EXPECT_FALSE(folder.Has("typed/log.002"));
  EXPECT_FALSE(folder.Has("log.001"));
}

// A path too long to be a word gets the splitting's message alone, and is not stored.
TEST(PathCommands, RefuseAnOverLongPathWithOneMessage) {
  const std::string part = "/" + std::string(70, 'a');
  const std::string output = RunProgram("tbpath " + part + ";" + part + "\negtb\nquit\n");
  EXPECT_EQ(Occurrences(output, "ERROR.  word longer than 127 characters, line ignored.\n"), 1);
  EXPECT_THAT(output, Not(HasSubstr("usage:  bookpath")));
  EXPECT_THAT(output, HasSubstr("using tbpath=./TB\n"));
}

// A saved game, position or log tail aimed at the game's own files is refused: it would wipe the
// moves that take-backs and the saved game are made from.
TEST(SavedFiles, NeverOverwriteTheGamesOwnFiles) {
  const char* const kLines[] = {"savegame game.001", "savepos ./game.001", "savegame log.001",
                                "log +5 log.001"};
  for (const char* line : kLines) {
    const TempDir folder;
    const std::string output = RunProgram(
        folder, std::string("xboard\nforce\ne4\ne5\n") + line + "\nNf3\nsavegame g.pgn\nquit\n");
    EXPECT_THAT(output, HasSubstr("is this game's log or game history file.\n")) << line;
    EXPECT_EQ(folder.Read("game.001"), Records({"e4", "e5", "Nf3"})) << line;
    EXPECT_THAT(folder.Read("g.pgn"), testing::EndsWith("\n1. e4 e5 2. Nf3 *\n")) << line;
    EXPECT_THAT(folder.Read("log.001"), HasSubstr("): e5\n")) << line;
  }
}

}  // namespace

namespace {

// A name or tag text holds what was typed, '/' included, as the saved game shows it.
TEST(SavedFiles, KeepTheTagsAndNamesAsTyped) {
  const struct {
    const char* lines;
    const char* expected;
  } kCases[] = {
      {"pgn Site http://club.org/open", "[Site \"http://club.org/open \"]"},
      {"pgn Event A/B Open", "[Event \"A/B Open \"]"},
      {"pgn Round 3/4", "[Round \"3/4\"]"},
      {"xboard\nname Jo/Ann", "[White \"Jo/Ann\"]"},
  };
  for (const auto& [lines, expected] : kCases) {
    const TempDir folder;
    RunProgram(folder, std::string(lines) + "\nsavegame saved.pgn\nquit\n");
    EXPECT_THAT(folder.Read("saved.pgn"), HasSubstr(expected)) << lines;
  }
}

}  // namespace
