// The records commands as a user meets them, through the real program.
#include <gmock/gmock.h>

#include <random>
#include <string>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;

// Black's 3... Nf6 allows mate on the next move, which gives the annotator a clear mistake to
// report. The second game is short and unfinished, and shows that the work goes on past the first.
constexpr const char* kGames =
    "[Event \"Blitz\"]\n[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
    "[Event \"Second\"]\n[Result \"*\"]\n\n1. d4 d5 *\n";

TEST(AnnotateProgram, AnnotatesAFileAndGoesOn) {
  const TempDir folder;
  folder.Write("games.pgn", kGames);
  const std::string output =
      RunProgram(folder, "mt 2\nannotateh games.pgn b 1 0.5 0.2\nsavepos\nquit\n");
  EXPECT_THAT(output, HasSubstr("Black(3): Nf6\n"));
  // The board is left with the last game's position.
  EXPECT_THAT(output, HasSubstr("setboard rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq"));
  const std::string html = folder.Read("games.pgn.html");
  // The move is followed by a board table, so the diagram stands right after the move it belongs
  // to.
  EXPECT_THAT(html, HasSubstr("Nf6\n<br>\n<TABLE"));
  EXPECT_THAT(html, HasSubstr("[Event \"Second\"]<br>\n"));
  // The closing tags must come last, after both games.
  EXPECT_TRUE(html.ends_with("</BODY>\n</HTML>\n"));
}

// A typed word that is no legal move is named, and passed over to be typed again.
TEST(ReadProgram, ReadsTypedMovesUntilExit) {
  // Inside read, "quit" is taken as a move and refused, and only "exit" leaves. The second quit
  // then ends the program.
  const std::string output =
      RunProgram("read\ne4 e5\n2. Nf3 Qxf7 {no} Nc6\nquit\nexit\nsavepos\nquit\n");
  // One line may hold several moves, so the prompt goes from White(1) straight to White(2). Qxf7
  // is refused there, but Nc6 on the same line is still played, which brings the prompt to
  // White(3).
  EXPECT_THAT(output, HasSubstr("type \"exit\" to terminate.\nread.White(1): read.White(2): "
                                "Illegal move: Qxf7\nread.White(3): Illegal move: quit\n"
                                "read.White(3): NOTICE: 58 moves to next time control\n"));
  EXPECT_THAT(output,
              HasSubstr("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq"));
}

// Whatever the file holds, the commands end with a message or nothing, and the program goes on.
TEST(RecordsProgram, SurviveDamagedFiles) {
  // The seed is fixed, and the standard fixes this generator's numbers, so a failure comes back
  // with the same files.
  std::mt19937 random(7);
  // Tags are cut into halves and brackets stand alone, so random joins give unclosed tags,
  // comments and variations. The zero byte needs its length, or the piece would be empty.
  const std::string pieces[] = {"[Event \"",
                                "[FEN \"",
                                "\"]\n",
                                "{",
                                "}",
                                "(",
                                ")",
                                ";",
                                "\n",
                                "1.",
                                "e4",
                                "Nf3",
                                "O-O",
                                "1-0",
                                "*",
                                "$",
                                "\\",
                                "\xEF\xBB\xBF",
                                std::string(5000, 'x'),
                                std::string("\0", 1),
                                "8/8/8 w"};
  for (int file = 0; file < 6; ++file) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += pieces[random() % std::size(pieces)];
    const TempDir folder;
    folder.Write("bad.pgn", text);
    // The commands share one run, so whatever state one leaves behind meets the next.
    const std::string output = RunProgram(
        folder, "annotate bad.pgn wb 1 0 0.01\nread bad.pgn\nreada bad.pgn\nsavepos\nquit\n");
    // The text is printed by savepos, the last command before quit, so finding it shows that the
    // program came through the three before it.
    EXPECT_THAT(output, HasSubstr("setboard ")) << file;
  }
}

}  // namespace
