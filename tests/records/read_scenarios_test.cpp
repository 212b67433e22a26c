// Reading a game file into the game being played, through the real program, from the states a user
// can be in.
#include <gmock/gmock.h>

#include <ctime>
#include <string>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;

// Today's date as a saved game gives it.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  // A date such as 2020.02.02 takes ten characters and a terminator, so sixteen are enough.
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", std::localtime(&now));
  return text;
}

// It has an Event tag but neither FEN nor Result. Its moves must therefore start from the standard
// position whatever was on the board, and the saved result must come from the closing "*".
constexpr const char* kStandard = "[Event \"std\"]\n\n1. d4 d5 2. c4 e6 *\n";

TEST(ReadScenarios, PlaysTheFilesFirstGameFromWhereTheCommandFindsIt) {
  // The queen's capture on f7 is mate, so the Ke7 after it cannot be played.
  const std::string blitz =
      "[Event \"Blitz\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# Ke7 1-0\n";
  // The position right after the mate, with Black to move. Two rows expect it: one shows that Ke7
  // changed nothing, the other that the next game's Kd7 was not played either.
  const std::string mated = "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -";
  const struct {
    const char* name;
    std::string pgn;
    // The commands decide where the game is found: on a fresh board, after setboard, or after
    // moves typed under force. The quit is added when they run.
    const char* lines;
    // May be part of what the program prints, as after savepos, or part of the file that savegame
    // wrote.
    std::string expected;
  } kCases[] = {
      {"a move after mate is passed over", blitz, "read games.pgn\nsavepos", "setboard " + mated},
      {"only the first game",
       blitz + "\n[Event \"Next\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n\n1... Kd7 *\n",
       "read games.pgn\nsavepos", "setboard " + mated},
      {"comments, variations, glyphs and escapes",
       "\xEF\xBB\xBF[Event \"A \\\"quoted\\\" name\"]\r\n\r\n% an escaped line e4\r\n"
       "1.e4{d4}e5 $1 2.Qh5 (2.Nf3 Nc6 {deep (comment} 3.Bb5) Nc6; Nf6\r\n3.Bc4 *\r\n",
       "read games.pgn\nsavepos",
       "setboard r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -"},
      {"a game set up for Black",
       "[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n\n1... Kd7 2. Ra7+ *\n",
       "read games.pgn\nsavegame saved.pgn",
       "[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n[SetUp \"1\"]\n\n1... Kd7 2. Ra7+ *"},
      {"after setboard, from its position", "1... Kd7 2. Ra7+ *\n",
       "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\nread games.pgn\nsavepos",
       "setboard 8/R2k4/8/8/8/8/8/4K3 b - -"},
      {"appended to the game played", "2. Qh5 Nc6 *\n",
       "xboard\nforce\ne4\ne5\nreada games.pgn\nsavepos",
       "setboard r1bqkbnr/pppp1ppp/2n5/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq -"},
      // A game with tags is a game of its own, from the standard position unless a FEN tag says
      // otherwise, and with the result that its movetext ends with when its tags give none.
      {"after a game set up from a position", kStandard,
       "read other.pgn\nread games.pgn\nsavegame saved.pgn",
       "[Result \"*\"]\n\n1. d4 d5 2. c4 e6 *"},
      {"after setboard", kStandard,
       "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\nread games.pgn\nsavegame saved.pgn",
       "[Result \"*\"]\n\n1. d4 d5 2. c4 e6 *"},
      {"the result of the movetext", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 0-1\n",
       "read games.pgn\nsavegame saved.pgn", "[Result \"0-1\"]\n\n1. e4 e5 2. Nf3 Nc6 0-1"},
      {"a result as books print it", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 \xC2\xBD:\xC2\xBD\n",
       "read games.pgn\nsavegame saved.pgn", "[Result \"1/2-1/2\"]\n\n1. e4 e5 2. Nf3 Nc6 1/2-1/2"},
      {"the result of the tags before that of the movetext",
       "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 0-1\n", "read games.pgn\nsavegame saved.pgn",
       "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0"},
      {"tags in the curly quotes of a word processor",
       "[Event \xE2\x80\x9C"
       "Club Open\xE2\x80\x9D]\n[White \xE2\x80\x9C"
       "Anna "
       "\xE2\x80\x98"
       "A\xE2\x80\x99 B\xE2\x80\x9D]\n\n1. e4 *\n",
       "read games.pgn\nsavegame saved.pgn",
       "[Event \"Club Open\"]\n[Site \"?\"]\n[Date \"" + Today() +
           "\"]\n[Round \"?\"]\n"
           "[White \"Anna \xE2\x80\x98"
           "A\xE2\x80\x99 B\"]"},
  };
  for (const auto& [name, pgn, lines, expected] : kCases) {
    // A new folder for each row, so a saved.pgn found later was written by this row's commands.
    const TempDir folder;
    folder.Write("games.pgn", pgn);
    // Written for each row, though just one reads it. That row loads this game first to leave a
    // set-up position behind, which the tagged game read next must replace.
    folder.Write("other.pgn", "[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n\n1... Kd7 2. Ra7+ *\n");
    std::string output = RunProgram(folder, std::string(lines) + "\nquit\n");
    // The saved game is joined to the printed output, so one search serves rows that end in
    // savepos and rows that end in savegame.
    if (folder.Has("saved.pgn")) output += folder.Read("saved.pgn");
    EXPECT_THAT(output, HasSubstr(expected)) << name;
  }
}

}  // namespace
