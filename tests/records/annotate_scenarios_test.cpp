// Annotation as a user asks for it through the real program, and what it leaves on disk.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Mate on the board, in the engine's lines and in a variation of the file, and Black moving first
// in a game set up from a position.
constexpr const char* kMates =
    "[Event \"Blitz\"]\n[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 {Qf6 holds} 4. Qxf7# (4. Qxf7#) 1-0\n\n"
    "[Event \"Ending\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n\n1... Kd7 2. Ra7+ Kc6 *\n";

// The characters that TeX reads as markup, where they stand in the body of the file without the
// backslash that makes them text.
std::string UnescapedSpecials(const std::string& tex) {
  const std::size_t body = tex.find("\\begin{document}");
  std::string found;
  for (std::size_t at = body; at < tex.size(); ++at) {
    const bool special = std::string_view("#$%&_^~").find(tex[at]) != std::string_view::npos;
    if (special && tex[at - 1] != '\\') found += tex[at];
  }
  return found;
}

bool CanTypesetChess() {
  return std::system("command -v pdflatex > /dev/null && kpsewhich chess.sty > /dev/null") == 0;
}

// Runs LaTeX on the file, and returns its complaints.
std::string Typeset(const TempDir& folder, const std::string& name) {
  // The chess style predates today's LaTeX: it calls \resetat, which only its plain TeX branch
  // defines, and inputs a language file that babel now refuses. The other packages of the
  // preamble give fonts and margins only, and are not part of every installation.
  for (const char* style : {"a4wide.sty", "bdfchess.sty", "times.sty", "english.sty"})
    folder.Write(style, "");
  const std::string command = "cd " + folder.Path() +
                              " && pdflatex -interaction=nonstopmode -halt-on-error "
                              "'\\let\\resetat\\makeatother\\input{" +
                              name + "}' > typeset.txt 2>&1";
  if (std::system(command.c_str()) == 0) return "";
  return folder.Read("typeset.txt");
}

TEST(AnnotateScenarios, LatexOfGamesWithMatesIsValidTex) {
  const TempDir folder;
  folder.Write("games.pgn", kMates);
  RunProgram(folder, "sd 3\nannotatet games.pgn wb 1 -1 100 2\nquit\n");
  const std::string tex = folder.Read("games.pgn.tex");
  // The mate mark in the game's own move, in an engine line and in the file's variation.
  EXPECT_THAT(tex, HasSubstr("  4.  Qxf7\\#\\\\\n"));
  EXPECT_THAT(tex, HasSubstr("3. ... Nf6 4. Qxf7\\# \\wdecisive\n   \\end{variation}"));
  EXPECT_THAT(tex, HasSubstr("({suggested 3:Mate} Qxf7\\# \\wdecisive)\\\\\n"));
  EXPECT_THAT(tex, HasSubstr("  1.     ...     Kd7\n"));
  EXPECT_THAT(UnescapedSpecials(tex), IsEmpty());
  if (!CanTypesetChess()) GTEST_SKIP() << "LaTeX with the chess style is not installed";
  EXPECT_EQ(Typeset(folder, "games.pgn.tex"), "");
  EXPECT_TRUE(folder.Has("games.pgn.pdf"));
}

// Arguments that cannot be followed are refused with the program's own words, and leave no file.
TEST(AnnotateScenarios, RefusesArgumentsItCannotFollow) {
  const struct {
    const char* line;
    const char* message;
  } kCases[] = {
      {"annotate games.pgn ww 1 0.5 10", "invalid color specification, retry\n"},
      {"annotatet games.pgn x 1 0.5 10", "invalid color specification, retry\n"},
      {"annotateh games.pgn w 1 0.5", "usage: annotate <file> <color> <moves> <margin> <time>"},
      {"annotate none.pgn w 1 0.5 10", "unable to open none.pgn for input\n"},
  };
  for (const auto& [line, message] : kCases) {
    const TempDir folder;
    folder.Write("games.pgn", kMates);
    const std::string output = RunProgram(folder, std::string(line) + "\nquit\n");
    EXPECT_THAT(output, HasSubstr(message)) << line;
    for (const char* written : {"games.pgn.vrd", "games.pgn.html", "games.pgn.tex", "none.pgn.vrd"})
      EXPECT_FALSE(folder.Has(written)) << line << ": " << written;
  }
}

// A time too short to count is the least time there is, not no time at all, which would leave
// the search to the game's clock; the header says the time that was used.
TEST(AnnotateScenarios, SearchesATimeBelowACentisecondForTheLeastTime) {
  for (const char* time : {"0.004", "0"}) {
    const TempDir folder;
    folder.Write("games.pgn", "[Event \"Short\"]\n\n1. e4 e5 2. Nf3 *\n");
    const std::string output =
        RunProgram(folder, std::string("annotate games.pgn w 1 9 ") + time + "\nquit\n");
    EXPECT_THAT(folder.Read("games.pgn.vrd"), HasSubstr("{search time limit is 0.01}\n")) << time;
    EXPECT_THAT(output, HasSubstr("time limit 0.01 (+0.00) (0.01)")) << time;
    EXPECT_THAT(output, Not(HasSubstr("time limit 30.00"))) << time;
  }
}

// An output name that leads, through a link, to the games or to the game's own files is refused
// before anything is lost.
TEST(AnnotateScenarios, KeepsTheFilesThatTheOutputNameLeadsTo) {
  const struct {
    const char* target;
    bool symbolic;
    const char* message;
  } kCases[] = {
      {"games.pgn", true, "ERROR.  games.pgn.vrd is the file being annotated, not written over.\n"},
      {"games.pgn", false,
       "ERROR.  games.pgn.vrd is the file being annotated, not written over.\n"},
      {"game.001", true, "ERROR.  games.pgn.vrd is this game's log or game history file.\n"},
  };
  for (const auto& [target, symbolic, message] : kCases) {
    const TempDir folder;
    folder.Write("games.pgn", kMates);
    if (symbolic) {
      std::filesystem::create_symlink(target, folder.Path("games.pgn.vrd"));
    } else {
      std::filesystem::create_hard_link(folder.Path(target), folder.Path("games.pgn.vrd"));
    }
    const std::string output =
        RunProgram(folder, "xboard\nforce\ne4\nannotate games.pgn w 1 0.5 1\nquit\n");
    EXPECT_THAT(output, HasSubstr(message)) << target;
    EXPECT_EQ(folder.Read("games.pgn"), kMates) << target;
    EXPECT_EQ(folder.Read("game.001"), "       e4\n") << target;
  }
}

// The one game of each case, annotated from the states a user can be in when the command comes.
TEST(AnnotateScenarios, WritesTheGameWhateverCameBefore) {
  const std::string blitz =
      "[Event \"Blitz\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n";
  const std::string stalemate =
      "[Event \"Stale\"]\n[Result \"1/2-1/2\"]\n[FEN \"7k/8/6K1/8/8/8/8/5Q2 w - - 0 1\"]\n\n"
      "1. Qf7 1/2-1/2\n";
  const std::string blitz_moves = "  1.      e4      e5\n  2.     Qh5     Nc6\n";
  const std::string blitz_end = "  4.   Qxf7#\n       1-0 ";
  const std::string blitz_final =
      "setboard r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -";
  const struct {
    const char* name;
    std::string pgn;  // written as sub/games.pgn
    const char* lines;
    const char* written;
    std::vector<std::string> in_file;
    std::string in_output;
    const char* command_file = "";  // written as commands.txt
    const char* other = "";         // written as other.pgn
  } kCases[] = {
      {"at the console",
       blitz,
       "annotate sub/games.pgn w 9 1 1\nsavepos",
       "sub/games.pgn.vrd",
       {"[Event \"Blitz\"]\n", blitz_moves, blitz_end},
       blitz_final},
      {"in xboard mode",
       blitz,
       "xboard\nprotover 2\nannotate sub/games.pgn w 9 1 1",
       "sub/games.pgn.vrd",
       {blitz_moves, blitz_end},
       "Black(3): Nf6\n"},
      {"after setboard",
       blitz,
       "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\nannotate sub/games.pgn w 9 1 1\nsavepos",
       "sub/games.pgn.vrd",
       {blitz_moves, blitz_end},
       blitz_final},
      {"after flip",
       blitz,
       "flip\nannotatet sub/games.pgn w 9 1 1\nsavepos",
       "sub/games.pgn.tex",
       {"  1.      e4      e5\n", "  4.  Qxf7\\#\n       1-0 \\\\\n"},
       blitz_final},
      {"as HTML",
       blitz,
       "annotateh sub/games.pgn w 9 1 1",
       "sub/games.pgn.html",
       {"<TITLE>sub/games.pgn.html</TITLE>", blitz_moves, "       1-0 <br>\n<br>\n</BODY>\n"},
       "White(4): Qxf7#\n"},
      {"a game set up for Black",
       std::string(kMates).substr(std::string(kMates).find("[Event \"E")),
       "annotate sub/games.pgn b 1 -1 1",
       "sub/games.pgn.vrd",
       {"[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n",
        "  1.     ...     Kd7\n                ({2:", "  2.    Ra7+     Kc6\n"},
       "Black(2): Kc6\n"},
      {"inside a command file",
       blitz,
       "input commands.txt",
       "sub/games.pgn.vrd",
       {blitz_moves, blitz_end},
       blitz_final,
       "annotate sub/games.pgn w 9 1 1\nsavepos\n"},
      {"a game that ends in stalemate",
       stalemate,
       "annotate sub/games.pgn wb 1 -1 1\nsavepos",
       "sub/games.pgn.vrd",
       {"  1.     Qf7\n                ({2:", "\n       1/2-1/2 \n"},
       "setboard 7k/5Q2/6K1/8/8/8/8/8 b - -"},
      // A game's tags and result are its own: without tags it has their start values, and the
      // result that its movetext ends with.
      {"a game without tags, after reading one with them",
       "1. e4 e5 2. Nf3 Nc6 0-1\n",
       "read other.pgn\nannotate sub/games.pgn wb 1-999 9 0.01",
       "sub/games.pgn.vrd",
       {"[Event \"?\"]\n", "[White \"unknown\"]\n", "[Result \"0-1\"]\n", "\n       0-1 \n"},
       "Black(2): Nc6\n",
       "",
       "[Event \"Candidates\"]\n[White \"Alpha\"]\n[Black \"Beta\"]\n[Result \"1-0\"]\n\n"
       "1. d4 d5 1-0\n"},
      {"a result that only the movetext gives",
       "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 0-1\n",
       "annotatet sub/games.pgn wb 1-999 9 0.01",
       "sub/games.pgn.tex",
       {"\\begin{mainline}{0-1}", "\n       0-1 \\\\\n"},
       "Black(2): Nc6\n"},
  };
  for (const auto& [name, pgn, lines, written, in_file, in_output, command_file, other] : kCases) {
    const TempDir folder;
    std::filesystem::create_directory(folder.Path("sub"));
    folder.Write("sub/games.pgn", pgn);
    folder.Write("commands.txt", command_file);
    folder.Write("other.pgn", other);
    const std::string output = RunProgram(folder, std::string("sd 2\n") + lines + "\nquit\n");
    EXPECT_THAT(output, HasSubstr(in_output)) << name;
    ASSERT_TRUE(folder.Has(written)) << name;
    const std::string text = folder.Read(written);
    for (const std::string& part : in_file) EXPECT_THAT(text, HasSubstr(part)) << name;
  }
}

}  // namespace
