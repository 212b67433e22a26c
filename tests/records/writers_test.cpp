/*
 * Calls the annotation writers directly, without the program, and compares their exact text for
 * HTML, LaTeX and plain output. Writers that print to a stream run through Written, which reads
 * their text back from a temporary file; the functions for symbols, image names and escaping
 * return theirs. One test also opens the images in the source tree, so a change of image names has
 * to go together with the assets.
 */
#include "records/writers.h"

#include <gmock/gmock.h>

#include <set>
#include <string>

#include "common/file.h"
#include "support/chess.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;

// Runs a writer on an empty temporary file and returns what it wrote. The position after writing
// gives the size, so it must be taken before going back to the start.
template <typename Writer>
std::string Written(Writer write) {
  File stream(std::tmpfile());
  write(stream.get());
  std::string text(std::size_t(std::ftell(stream.get())), '\0');
  std::rewind(stream.get());
  // Cut to the count really read, so a short read gives a shorter text and not trailing zero
  // bytes.
  text.resize(std::fread(text.data(), 1, text.size(), stream.get()));
  return text;
}

TEST(ScoreSymbol, ChoosesTheBandFromWhitesView) {
  const struct {
    // Counted from the view of the side in the next field, while the symbol is from White's: 200
    // for Black gives "-+". A limit belongs to the milder band, so 150 is still "+/-" and 151 is
    // "+-", and likewise 30 is equal and 31 is not.
    int score;
    Side side;
    const char *html, *plain, *latex;
  } kCases[] = {
      {151, kWhite, "+-", "$18", "\\wdecisive"},   {150, kWhite, "+/-", "$16", "\\wupperhand"},
      {71, kWhite, "+/-", "$16", "\\wupperhand"},  {70, kWhite, "+=", "$14", "\\wbetter"},
      {31, kWhite, "+=", "$14", "\\wbetter"},      {30, kWhite, "=", "$10", "\\equal"},
      {-30, kWhite, "=", "$10", "\\equal"},        {-31, kWhite, "=+", "$15", "\\bbetter"},
      {-71, kWhite, "-/+", "$17", "\\bupperhand"}, {-151, kWhite, "-+", "$19", "\\bdecisive"},
      {200, kBlack, "-+", "$19", "\\bdecisive"},   {-32767, kBlack, "+-", "$18", "\\wdecisive"},
  };
  for (const auto& [score, side, html, plain, latex] : kCases) {
    EXPECT_EQ(ScoreSymbol(score, side, AnnotationForm::kHtml), html) << score;
    EXPECT_EQ(ScoreSymbol(score, side, AnnotationForm::kPlain), plain) << score;
    EXPECT_EQ(ScoreSymbol(score, side, AnnotationForm::kLatex), latex) << score;
  }
}

TEST(HtmlBoard, ShowsEverySquareWithItsImage) {
  const Board board = BoardOf("4k3/8/8/8/8/8/8/RN2K3 b Q -");
  const std::string html = Written([&](std::FILE* out) { WriteHtmlBoard(out, board); });
  EXPECT_TRUE(html.starts_with("<br>\n<TABLE Border=1 CellSpacing=0 CellPadding=0>\n\n<TR>\n"));
  EXPECT_TRUE(html.ends_with("</TR>\n\n</TABLE>\n<H2>Black to move.</H2>\n<BR>\n"));
  // Rank 8 first: a8 is light, e8 holds Black's king on a light square.
  EXPECT_THAT(html, HasSubstr("<TR>\n<TD><IMG ALT=\" \" SRC=\"bitmaps/wsq.gif\"></TD>\n"));
  // The asterisk in the alternative text marks a black piece. In the image name the first letter
  // is the colour of the square and the second that of the piece: wbk is a black king on a light
  // square, bwr a white rook on a dark one.
  EXPECT_THAT(html, HasSubstr("<TD><IMG ALT=\"*K\" SRC=\"bitmaps/wbk.gif\"></TD>\n"));
  // Rank 1 last: a dark a1 with White's rook, a light b1 with the knight, a dark c1 empty.
  EXPECT_THAT(html, HasSubstr("<TR>\n<TD><IMG ALT=\"R\" SRC=\"bitmaps/bwr.gif\"></TD>\n"
                              "<TD><IMG ALT=\"N\" SRC=\"bitmaps/wwn.gif\"></TD>\n"
                              "<TD><IMG ALT=\" \" SRC=\"bitmaps/bsq.gif\"></TD>\n"));
}

TEST(HtmlBoard, NamesTwentySixImages) {
  std::set<std::string> names;
  for (const bool light : {false, true}) {
    // Thirteen codes on two colours of square make 26 names. The set drops duplicates, so the
    // count also proves that no two combinations share an image.
    for (int code = -6; code <= 6; ++code) names.insert(BoardImageName(light, PieceCode(code)));
  }
  EXPECT_EQ(names.size(), 26u);
  for (const std::string& name : names) {
    // A GIF of 45 by 45 pixels, as the browser is to show it.
    const std::string image = ReadFile(SourcePath("assets/" + name));
    // After the six letters of the signature, a GIF stores width and height in two bytes each, low
    // byte first, so 45 is 2d 00. The length of ten keeps the zero bytes in the expected string.
    EXPECT_EQ(image.substr(0, 10), std::string("GIF89a\x2d\0\x2d\0", 10)) << name;
  }
}

TEST(LatexBoard, MarksTheEmptyDarkSquares) {
  const Board board = BoardOf("4k3/8/8/8/8/8/8/4K2R w K -");
  // A star is an empty dark square and a blank an empty light one, while a piece replaces either.
  // On rank 1 the king covers the dark e1 and the rook the light h1, which gives "* * K *R".
  EXPECT_EQ(Written([&](std::FILE* out) { WriteLatexBoard(out, board); }),
            "\\begin{diagram}\n\\board\n   { * *k* *}\n   {* * * * }\n   { * * * *}\n"
            "   {* * * * }\n   { * * * *}\n   {* * * * }\n   { * * * *}\n   {* * K *R}\n"
            "\\end{diagram}\n\\begin{center} \\begin{nochess}\n  {\\small White to move.\n}\n"
            " \\end{nochess}\\end{center} \n\n\n");
}

TEST(Escaping, MakesFileTextSafeForEachForm) {
  const std::string text = "<a href=\"x\">R&D</a> 50% #1 {x_y} \\ ^~ $";
  // The plain form escapes just the quote and the backslash, as a PGN tag value needs.
  EXPECT_EQ(EscapedFor(AnnotationForm::kPlain, text),
            "<a href=\\\"x\\\">R&D</a> 50% #1 {x_y} \\\\ ^~ $");
  // An ampersand of the text becomes &amp;, but the one in a new &lt; must not be escaped a second
  // time.
  EXPECT_EQ(EscapedFor(AnnotationForm::kHtml, text),
            "&lt;a href=&quot;x&quot;&gt;R&amp;D&lt;/a&gt; 50% #1 {x_y} \\ ^~ $");
  // The braces around x_y get a backslash, while those that belong to \textbackslash{} stay bare:
  // what an escape adds is not escaped again.
  EXPECT_EQ(EscapedFor(AnnotationForm::kLatex, text),
            "<a href=\"x\">R\\&D</a> 50\\% \\#1 \\{x\\_y\\} \\textbackslash{} "
            "\\textasciicircum{}\\textasciitilde{} \\$");
}

}  // namespace
