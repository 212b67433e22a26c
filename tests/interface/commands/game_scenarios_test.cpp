// The game and position commands as a user or an interface meets them: what each leaves in the
// game record (savegame, history, undo), the move numbers and the side to move.
#include <gmock/gmock.h>

#include <vector>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

struct GameCase {
  const char* name;
  const char* input;
  std::vector<const char*> expected;  // in the output, in any order
  std::vector<const char*> absent = {};
};

// By default the lines follow "xboard" and "force", so that the engine plays no move of its own.
void RunCases(const std::vector<GameCase>& cases, const std::string& before = "xboard\nforce\n") {
  for (const GameCase& test : cases) {
    const TempDir folder;
    const std::string output = RunProgram(folder, before + test.input + "quit\n");
    for (const char* text : test.expected) EXPECT_THAT(output, HasSubstr(text)) << test.name;
    for (const char* text : test.absent) EXPECT_THAT(output, Not(HasSubstr(text))) << test.name;
  }
}

// A mirrored board is not where the moves before it lead, so it begins a record of its own, as a
// set-up does: the saved game starts from it, and taking moves back stops at it.
TEST(GameRecord, BeginsAgainFromAMirroredBoard) {
  RunCases({
      {"flip of the start position gives Black the first move",
       "flip\nNc6\nNf3\nsavegame\nundo\nsavepos\n",
       {"[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\"]\n[SetUp \"1\"]\n",
        "\n1... Nc6 2. Nf3 *\n",
        "setboard r1bqkbnr/pppppppp/2n5/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"}},
      {"flop gives a start position of its own",
       "flop\nd4\nd5\nsavegame\nremove\nsavepos\n",
       {"[FEN \"rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w - - 0 1\"]\n", "\n1. d4 d5 *\n",
        "setboard rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w - -\n"}},
      {"the moves before a flip are no longer the game's",
       "e4\ne5\nflip\nsavegame\nhistory\nundo\nsavepos\n",
       {"[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n[SetUp "
        "\"1\"]\n\n*\n",
        "  1  pass        ...\n",
        "setboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n"},
       {"1. e4", "e5 *"}},
  });
}

// A position that cannot stand is refused, and the game it would have replaced goes on whole.
TEST(GameRecord, SurvivesAPositionThatCannotStand) {
  RunCases({
      {"setboard with rights the board does not have",
       "e4\ne5\nsetboard 8/8/3k4/8/8/8/3N4/3K4 w KQ - 0 30\nsavegame\nundo\nsavepos\n",
       {"ERROR-- castling status does not match board position\n",
        "bad string = \"8/8/3k4/8/8/8/3N4/3K4\"\n", "Illegal position, the position is unchanged\n",
        "\n1. e4 e5 *\n", "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n"},
       {"using normal initial chess position", "[FEN"}},
      {"a bare FEN line without kings after a set-up",
       "setboard 4k3/8/8/8/8/8/4P3/4K3 b - -\nKd7\n8/8/8/8/8/8/8/8 w - -\nsavegame\nsavepos\n",
       {"illegal position, no white king\n", "Illegal position, the position is unchanged\n",
        "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n", "\n1... Kd7 *\n",
        "setboard 8/3k4/8/8/8/8/4P3/4K3 w - -\n"}},
      {"an edited board without a black king",
       "e4\nedit\n#\nKe1\n.\nsavegame\nsavepos\n",
       {"illegal position, no black king\n", "Illegal position, the position is unchanged\n",
        "\n1. e4 *\n", "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n"},
       {"[FEN"}},
  });
}

}  // namespace

// A result belongs to the game's last move: taking a move back, or setting up another game,
// withdraws it, and the record goes on as an unfinished game.
TEST(GameRecord, WithdrawsTheResultWithTheMovesTakenBack) {
  RunCases({
      {"undo of a mate",
       "f3\ne5\ng4\nQh4\nresult 0-1\nundo\nsavegame\n",
       {"[Result \"*\"]\n", "\n1. f3 e5 2. g4 *\n"},
       {"[Result \"0-1\"]"}},
      {"remove after the opponent resigned",
       "e4\ne5\nresign\nremove\nsavegame\n",
       {"[Result \"*\"]\n"},
       {"[Result \"1-0\"]", "[Result \"0-1\"]", "1. e4"}},
      {"reset to a move before the end",
       "f3\ne5\ng4\nQh4\nresult 0-1\nreset 2\nsavegame\n",
       {"[Result \"*\"]\n", "\n1. f3 e5 *\n"}},
      {"a set-up after the result",
       "e4\nresult 1-0\nsetboard 4k3/8/8/8/8/8/4P3/4K3 b - -\nsavegame\n",
       {"[Result \"*\"]\n", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n"}},
      {"reset to the end keeps it",
       "f3\ne5\ng4\nQh4\nresult 0-1\nreset 3\nsavegame\n",
       {"[Result \"0-1\"]\n", "\n1. f3 e5 2. g4 Qh4# 0-1\n"}},
  });
}

// Renumbering the moves changes only their numbers: the record keeps every move, and taking
// moves back goes to the same positions as before.
TEST(GameRecord, KeepsItsMovesWhenTheyAreRenumbered) {
  RunCases({
      {"mn after a set-up",
       "setboard 4k3/8/8/8/8/8/4P3/4K3 w - -\nmn 3\nKd2\nKd7\nsavegame\nundo\nsavepos\n",
       {"\n1. Kd2 Kd7 *\n", "setboard 4k3/8/8/8/8/8/3KP3/8 b - -\n"},
       {"ERROR!  move"}},
      {"reset 0 in the middle of a game",
       "e4\ne5\nNf3\nreset 0\nNc6\nsavegame\nundo\nundo\nsavepos\nhistory\n",
       {"\n1. e4 e5 2. Nf3 Nc6 *\n",
        "setboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -\n",
        "  1  e4          e5        \n"},
       {"ERROR!  move"}},
      {"mn to a later move, then back to the start",
       "d4\nmn 12\nd5\nremove\nundo\nsavegame\nsavepos\n",
       {"[Result \"*\"]\n\n*\n", "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"},
       {"ERROR!  move"}},
  });
}

// At the console "force" replaces the last move played; the pass that lets Black begin a game is
// no move, and there is nothing to replace before the first one.
TEST(GameRecord, ReplacesOnlyAMoveThatWasPlayed) {
  RunCases(
      {
          {"force before Black's first move",
           "setboard 4k3/8/8/8/8/8/4P3/4K3 b - -\nforce Kd7\nsavegame\nsavepos\n",
           {"illegal move.\n", "\n*\n", "setboard 4k3/8/8/8/8/8/4P3/4K3 b - -\n"},
           {"Kd7 *"}},
          {"force before White's first move",
           "force e4\nsavegame\n",
           {"illegal move.\n", "\n*\n"},
           {"e4 *"}},
      },
      "");
}

namespace {

// The history file still holds the moves of a game before a set-up or a new game; replaying the
// present game to a later move must stop at its own last move instead of playing them.
TEST(GameRecord, ReplaysOnlyItsOwnMoves) {
  RunCases({
      {"a set-up after a game",
       "e4\ne5\nNf3\nNc6\nsetboard 4k3/8/8/8/8/8/8/4K3 w - -\nreset 3\nsavegame\nsavepos\n",
       {"\n*\n", "setboard 4k3/8/8/8/8/8/8/4K3 w - -\n"},
       {"illegal", "e4"}},
      {"a new game after a game",
       "e4\ne5\nNf3\nNc6\nnew\nforce\nd4\nreset 3\nsavegame\n",
       {"\n1. d4 *\n"},
       {"illegal", "e5"}},
      {"moves taken back can still be replayed",
       "e4\ne5\nNf3\nundo\nundo\nreset 2\nsavegame\n",
       {"\n1. e4 e5 2. Nf3 *\n"}},
  });
}

}  // namespace

namespace {

// A draw that the engine announces, by stalemate or by rule, is the saved game's result, and a
// move taken back withdraws it.
TEST(GameRecord, KeepsTheDrawItAnnounces) {
  RunCases({
      {"stalemate at the engine's turn",
       "setboard 7k/5Q2/6K1/8/8/8/8/8 b - -\ngo\nsavegame\n",
       {"1/2-1/2 {stalemate}\n", "\n1/2-1/2\n"},
       {"\n*\n"}},
      {"a repetition",
       "Nf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8\nsavegame\n",
       {"1/2-1/2 {Drawn by 3-fold repetition}\n", "4. Ng1 Ng8 1/2-1/2\n"}},
      {"a repetition taken back",
       "Nf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8\nundo\nsavegame\n",
       {"4. Ng1 *\n"},
       {"Ng8 1/2-1/2"}},
  });
}

}  // namespace
