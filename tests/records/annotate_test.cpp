/*
 * Runs the annotation commands inside the test process on small PGN files in a temporary folder,
 * and compares the file they write and the text they print with expected fragments. Annotate()
 * carries the shared steps: it sets the global display and search settings, writes the input,
 * captures standard output around AnnotateGames and reads the result back. The tests then search
 * those two strings, and count annotations by the indented "({" that opens one. Settings, board
 * and opening book are shared by the whole process, so what one test leaves in them is there for
 * the next.
 */
#include "records/annotate.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "board/fen.h"
#include "board/game.h"
#include "board/last_search.h"
#include "common/settings.h"
#include "support/books.h"
#include "support/chess.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Black's third move walks into mate; White's fourth gives it.
constexpr const char* kBlunder =
    "[Event \"Blitz\"]\n[Site \"Club\"]\n[Date \"2024.01.01\"]\n[Round \"1\"]\n"
    "[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n";

// The search resumes one character after the start of the last match, so overlapping matches count
// separately: "aa" is found twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Annotates the file with searches of a fixed depth, and returns what was written and said.
struct Annotation {
  // Empty both when the command left no file and when it left an empty one; a test that must tell
  // these apart asks the folder.
  std::string output;
  std::string said;
};

// The arguments follow the order of the command line: color, moves, margin, time in seconds and,
// if given, the number of engine lines. They are joined to the path and split at spaces, so
// neither the path nor a player's name may contain one. The settings changed here are not put back
// afterwards.
Annotation Annotate(const TempDir& folder, const std::string& pgn, const std::string& arguments,
                    const std::string& command = "annotate", int depth = 3) {
  display_settings.display_mask = kShowMoveNumbers;  // and what must always be said
  display_settings.batch_mode = true;
  // The depth shows up in the expected text: the 3 in "({3:Mat01}" is this value. A fixed depth,
  // with a time limit too long to matter, keeps the scores repeatable.
  search_limits.fixed_search_depth = depth;
  folder.Write("games.pgn", pgn);
  const Words words =
      SplitArguments(command + " " + folder.Path("games.pgn") + " " + arguments, " ");
  // Capturing has to begin before the command runs, and googletest allows one capture of standard
  // output at a time, so a caller must not have its own open here.
  testing::internal::CaptureStdout();
  AnnotateGames(words);
  Annotation result;
  result.said = testing::internal::GetCapturedStdout();
  const std::string extension = command == "annotateh"   ? ".html"
                                : command == "annotatet" ? ".tex"
                                                         : ".vrd";
  // A refused command may leave no file, and the output then stays empty.
  if (folder.Has("games.pgn" + extension)) result.output = folder.Read("games.pgn" + extension);
  return result;
}

TEST(Annotate, WritesTheBetterMovesBesideAMistake) {
  const TempDir folder;
  const Annotation annotation = Annotate(folder, kBlunder, "b 1 0.5 100 2");
  EXPECT_THAT(annotation.output, HasSubstr("[White \"Anna\"]\n"));
  EXPECT_THAT(annotation.output, HasSubstr("{annotating only black moves.}\n"));
  EXPECT_THAT(annotation.output, HasSubstr("{using a scoring margin of +0.50 pawns.}\n"));
  // The 100 seconds of the argument appear as minutes and seconds, 1:40.
  EXPECT_THAT(annotation.output, HasSubstr("{search time limit is 1:40}\n\n"));
  // Only Black's third move is written about: the line played ends in mate, another does not.
  EXPECT_THAT(
      annotation.output,
      HasSubstr("  3.     Bc4     Nf6\n                ({3:Mat01} 3. ... Nf6 4. Qxf7# $18)\n"));
  // Scores count from White's side even when Black is to move: -0.72 goes with $17, the PGN code
  // for a moderate advantage to Black, while the mate above has $18, a decisive one for White.
  EXPECT_THAT(annotation.output, HasSubstr("({3:-0.72} 3. ... g6 4. Qg4 d5 $17)\n"));
  // Three openings: the line of the move played, and the two engine lines that the last argument
  // asks for.
  EXPECT_EQ(CountOf(annotation.output, "                ({"), 3);
  EXPECT_THAT(annotation.output, HasSubstr("  4.   Qxf7#\n       1-0 \n"));
  EXPECT_THAT(annotation.said, HasSubstr("Black(3): Nf6\n"));
  // The game is on the board when the command ends.
  EXPECT_EQ(FenText(GameBoard()), "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -");
}

// A book that knows the game's moves does not stand in for the search of them.
TEST(Annotate, SearchesTheMovesThatTheBookKnows) {
  const TempDir folder;
  std::string unfinished = kBlunder;
  // Searching for the closing quote and bracket as well finds the Result tag, so the 1-0 that ends
  // the moves stays as it is.
  unfinished.replace(unfinished.find("1-0\"]"), 3, "*");
  folder.Write("source.pgn", unfinished);
  bool made = false;
  RunBookLine(folder.Path("book.bin") + " create " + folder.Path("source.pgn") + " 20", &made);
  ASSERT_TRUE(made);
  // Without an open book the expectations below would hold for the wrong reason, since the search
  // would have nothing to stand in for it.
  ASSERT_TRUE(book_files.main_book_stream);
  last_search.moves_since_book = 0;
  const Annotation annotation = Annotate(folder, kBlunder, "b 1 0.5 100 2");
  // The stream belongs to the whole process; left open, it would give the tests that follow a
  // book.
  book_files.main_book_stream.reset();
  EXPECT_THAT(
      annotation.output,
      HasSubstr("  3.     Bc4     Nf6\n                ({3:Mat01} 3. ... Nf6 4. Qxf7# $18)\n"));
  EXPECT_THAT(annotation.said, Not(HasSubstr("book moves")));
}

TEST(Annotate, AnnotatesEveryMoveWithANegativeMargin) {
  const TempDir folder;
  // With a margin of -1 even a move that equals the engine's choice qualifies. Moves 2 to 3 of
  // both sides make four annotated moves, and the six openings counted below are their four lines
  // plus two for moves where the engine prefers another.
  const Annotation annotation = Annotate(folder, kBlunder, "wb 2-3 -1 100 1");
  // Moves 2 and 3 of both sides, and nothing of moves 1 and 4.
  // Both moves of the line are written when the engine prefers another.
  EXPECT_EQ(CountOf(annotation.output, "                ({"), 6);
  EXPECT_THAT(annotation.output,
              HasSubstr("  1.      e4      e5\n  2.     Qh5\n                ({3:"));
  // An annotation after White's move breaks the row, so Black's reply starts a new one with its
  // number and dots.
  EXPECT_THAT(annotation.output, HasSubstr("\n\n  2.     ...     Nc6\n                ({3:"));
  EXPECT_THAT(annotation.output, HasSubstr("Nf6\n                ({3:Mat01}"));
  EXPECT_THAT(annotation.output, Not(HasSubstr("e4\n                ({")));
  EXPECT_THAT(annotation.output, Not(HasSubstr("Qxf7#\n                ({")));
}

// "b" among the move numbers ends each game at its first annotation, where it went wrong.
TEST(Annotate, CanStopAtTheFirstMistake) {
  const TempDir folder;
  // The "2b" starts at move 2 and stops at the first annotation. No number of lines is given, and
  // one engine line is written beside the played one, hence two openings.
  const Annotation annotation = Annotate(folder, kBlunder, "b 2b 0.5 100");
  EXPECT_EQ(CountOf(annotation.output, "                ({"), 2);
  EXPECT_THAT(annotation.output, HasSubstr("Nf6\n                ({3:Mat01}"));
  // The line break matters: the annotation itself contains "4. Qxf7# $18", and only the game's own
  // move would end its row there.
  EXPECT_THAT(annotation.output, Not(HasSubstr("Qxf7#\n")));
  // The result still closes the game although its last move is left out.
  EXPECT_THAT(annotation.output, HasSubstr("$17)\n\n       1-0 \n"));
}

TEST(Annotate, GoesOnWithTheNextGameAfterAnIllegalMove) {
  const TempDir folder;
  const std::string pgn =
      "[Event \"First\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n\n1... Kd7 2. Ra7+ Kc6 "
      "3. Qh5 Kb6 4. Ra1 *\n\n"
      "[Event \"Second\"]\n\n1. e4 {d4 was better} e5 (1... c5 {or Qh4, which is no move here}) 2. "
      "Nf3 *\n";
  // A margin of 9 pawns keeps ordinary differences in score from being written, so the annotations
  // found below come from the suggestions in the file.
  const Annotation annotation = Annotate(folder, pgn, "w 1 9 100 1");
  EXPECT_THAT(annotation.said, HasSubstr("Qh5 is illegal (line 4)"));
  // Reading of the first game ends at the illegal move, so the moves after it are not played.
  EXPECT_THAT(annotation.said, Not(HasSubstr("Kb6")));
  // The first game keeps the position of its FEN tag, the second begins from the usual one.
  EXPECT_THAT(annotation.output, HasSubstr("[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n[Annotator"));
  EXPECT_THAT(annotation.output, HasSubstr("  1.     ...     Kd7\n  2.    Ra7+     Kc6\n"
                                           "\n       * \n[Event \"Second\"]"));
  EXPECT_EQ(CountOf(annotation.output, "[FEN"), 1);
  // The moves that the second game's comment and variation suggest are searched and written.
  EXPECT_THAT(annotation.output, HasSubstr("  1.      e4\n                ({suggested 3:+0."));
  EXPECT_THAT(annotation.output, HasSubstr("} d4 "));
  // The suggestion for Black is written too, although the color argument names White.
  EXPECT_THAT(annotation.output,
              HasSubstr("\n\n  1.     ...      e5\n                ({suggested 3:"));
  EXPECT_THAT(annotation.output, HasSubstr("} c5 "));
  EXPECT_THAT(annotation.output, HasSubstr("  2.     Nf3\n       * \n"));
}

TEST(Annotate, EndsEachGameWithItsOwnResult) {
  const TempDir folder;
  const std::string pgn =
      "[Event \"First\"]\n[Result \"1-0\"]\n1. e4 e5 1-0\n\n"
      "[Event \"Second\"]\n[Result \"0-1\"]\n1. d4 d5 0-1\n\n"
      "[Event \"Third\"]\n1. c4 c5 *\n";
  const std::string output = Annotate(folder, pgn, "w 9 1 1").output;
  EXPECT_THAT(output, HasSubstr("e5\n\n       1-0 \n[Event \"Second\"]"));
  EXPECT_THAT(output, HasSubstr("[Result \"0-1\"]"));
  EXPECT_THAT(output, HasSubstr("d5\n\n       0-1 \n[Event \"Third\"]"));
  // The third game has no Site or Result tag, so it must show the start values and not the 0-1 of
  // the game before.
  EXPECT_THAT(output, HasSubstr("[Event \"Third\"]\n[Site \"?\"]"));
  EXPECT_THAT(output, HasSubstr("[Result \"*\"]"));
  EXPECT_TRUE(output.ends_with("c5\n\n       * \n")) << output;
}

TEST(Annotate, EscapesTheFileTextAndClosesTheDocumentOnce) {
  // The file holds two backslashes, which PGN reads as one escaped backslash. The plain form
  // writes the pair again, while HTML shows one and TeX gets \textbackslash{}.
  const std::string tags = "[White \"<b>Anna</b> & Co\"]\n[Black \"50% \\\\ #1_{x}\"]\n\n";
  // Two games in one file show whether the closing lines come once for the document or once for
  // each game.
  const std::string pgn = tags + "1. e4 e5 *\n\n" + tags + "1. d4 d5 *\n";
  const struct {
    const char* command;
    const char* escaped_white;
    const char* escaped_black;
    const char* last_lines;
  } kCases[] = {
      {"annotate", "[White \"<b>Anna</b> & Co\"]", "[Black \"50% \\\\ #1_{x}\"]", "* \n"},
      {"annotateh", "&lt;b&gt;Anna&lt;/b&gt; &amp; Co", "50% \\ #1_{x}",
       "* <br>\n<br>\n</BODY>\n</HTML>\n"},
      {"annotatet", "<b>Anna</b> \\& Co", "50\\% \\textbackslash{} \\#1\\_\\{x\\}",
       "\\end{flushright}\n\n\n\\end{document}\n"},
  };
  for (const auto& [command, white, black, last_lines] : kCases) {
    const TempDir folder;
    const std::string output = Annotate(folder, pgn, "w 1 9 100", command).output;
    EXPECT_THAT(output, HasSubstr(white)) << command;
    EXPECT_THAT(output, HasSubstr(black)) << command;
    if (std::string(command) == "annotateh") {
      EXPECT_THAT(output, Not(HasSubstr("<b>")));
    }
    EXPECT_TRUE(output.ends_with(last_lines)) << command << ":\n" << output;
    EXPECT_EQ(CountOf(output, "</HTML>") + CountOf(output, "\\end{document}"),
              std::string(command) == "annotate" ? 0 : 1)
        << command;
    // The title names the input file, whose folder has a random name of its own.
    std::string moves = output;
    // The random folder name could itself contain "e5" or "d5" and upset the count, so each
    // occurrence of the path is cut out first.
    for (const std::string name = folder.Path("games.pgn");;) {
      const std::size_t at = moves.find(name);
      if (at == std::string::npos) break;
      moves.erase(at, name.size());
    }
    // One e5 from the first game and one d5 from the second; a higher count would mean that a game
    // was written twice.
    EXPECT_EQ(CountOf(moves, "e5") + CountOf(moves, "d5"), 2) << command << ":\n" << output;
  }
}

TEST(Annotate, RefusesBadArgumentsWithoutWritingAnything) {
  const struct {
    const char* arguments;
    const char* message;
    // Whether the output file exists after the refusal. A player's name can be checked only
    // against the tags of a game, and by then the file has been created, though nothing is in it.
    bool creates;
  } kCases[] = {
      {"w 1 0.5", "usage: annotate <file> <color> <moves> <margin> <time> [nmoves]", false},
      {"ww 1 0.5 10", "invalid color specification, retry", false},
      {"Nobody 1 0.5 10", "Player name doesn't match any PGN name tag, retry", true},
  };
  for (const auto& [arguments, message, creates] : kCases) {
    const TempDir folder;
    const Annotation annotation = Annotate(folder, kBlunder, arguments);
    EXPECT_THAT(annotation.said, HasSubstr(message)) << arguments;
    EXPECT_EQ(folder.Has("games.pgn.vrd"), creates) << arguments;
    EXPECT_EQ(annotation.output, "") << arguments;
  }
  // Annotate() writes its input file before the command, so the case of a missing input calls
  // AnnotateGames directly.
  const TempDir folder;
  testing::internal::CaptureStdout();
  AnnotateGames(SplitArguments("annotate " + folder.Path("none.pgn") + " w 1 0.5 10", " "));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("unable to open"));
  EXPECT_FALSE(folder.Has("none.pgn.vrd"));
}

TEST(Annotate, SelectsThePlayerByAPartOfTheName) {
  const TempDir folder;
  // Ben is the Black player of kBlunder, so the name selects Black's moves and the mistake at move
  // 3 is annotated as it is with "b".
  const Annotation annotation = Annotate(folder, kBlunder, "Ben 1 0.5 100");
  EXPECT_THAT(annotation.output, HasSubstr("{annotating for player Ben}\n"));
  EXPECT_THAT(annotation.said, HasSubstr("Black(3): Nf6"));
  EXPECT_THAT(annotation.output, HasSubstr("Nf6\n                ({"));
}

// Another program reads the plain form back, the engine's lines included.
TEST(Annotate, WritesPgnThatAnotherReaderAccepts) {
  // The folder of games is added to the search path for the command, as it may not be on the path
  // of the test run.
  const std::string reader = "PATH=$PATH:/usr/games pgn-extract";
  if (std::system("PATH=$PATH:/usr/games command -v pgn-extract > /dev/null") != 0)
    GTEST_SKIP() << "pgn-extract is not installed";
  const TempDir folder;
  // The second game adds what the first lacks: a set-up position with Black to move, a variation,
  // and castling that gives check, as the rook lands on d1 facing the king on d7.
  const std::string pgn = std::string(kBlunder) +
                          "[Event \"Set up\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1\"]\n\n"
                          "1... Kd7 (1... Kf7) 2. O-O-O+ Kc6 3. Rd2 *\n";
  Annotate(folder, pgn, "wb 1 -1 100 2");
  const std::string command =
      "cd " + folder.Path() + " && " + reader + " -s -ocheck.pgn games.pgn.vrd 2> errors.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The reader's complaints go to this file, so an empty one means that it accepted the whole
  // text.
  EXPECT_EQ(folder.Read("errors.txt"), "");
  const std::string check = folder.Read("check.pgn");
  EXPECT_EQ(CountOf(check, "[Event "), 2);
  // A lower bound, because the number of lines depends on how often the engine prefers another
  // move.
  EXPECT_GE(CountOf(check, "("), 8);
  EXPECT_THAT(check, HasSubstr("Qxf7#"));
  EXPECT_THAT(check, HasSubstr("2. O-O-O+"));
  EXPECT_THAT(check, HasSubstr("3. Rd2"));
}

}  // namespace
