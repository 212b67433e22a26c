// The fixed pieces of an annotated game file in its three forms: plain PGN, HTML and LaTeX.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/position.h"

enum class AnnotationForm { kPlain, kHtml, kLatex };

// Text from a game file, made safe for the form: PGN tag escapes in plain text, entities in HTML
// and macros for LaTeX's special characters.
std::string EscapedFor(AnnotationForm form, std::string_view text);

// The HTML prologue, once at the top of the file, and the closing lines, once at its end.
void WriteHtmlHeader(std::FILE* out, std::string_view title);
void WriteHtmlFooter(std::FILE* out);

// A table of the position with an image for every square, and the side to move under it. The
// images are those that `BoardImageNames` lists, in a folder "bitmaps" beside the file.
void WriteHtmlBoard(std::FILE* out, const Board& board);

// The 26 image names: two colours of square, each empty or with one of the twelve men.
std::string BoardImageName(bool light_square, PieceCode code);

// The LaTeX preamble, once at the top of the file, and the end of the document, once at its end.
void WriteLatexHeader(std::FILE* out);
void WriteLatexFooter(std::FILE* out);

// A diagram of the position, and the side to move under it.
void WriteLatexBoard(std::FILE* out, const Board& board);

// What makes the file of each form, beside the games: the extension added to the name of the file
// annotated, the text that ends every line of a game, the file's opening and closing, and the
// diagram above an annotated move. A null writer writes nothing in that form.
struct AnnotationFormat {
  AnnotationForm form;
  const char* extension;
  const char* line_end;
  void (*file_header)(std::FILE* out, std::string_view title);
  void (*file_footer)(std::FILE* out);
  void (*board)(std::FILE* out, const Board& board);
};

const AnnotationFormat& FormatOf(AnnotationForm form);

// The evaluation mark of a score for `side`, seen from White: "+-" in HTML, "$18" (a numeric
// annotation glyph) in plain text, "\wdecisive" in LaTeX, and so on down to Black's win.
std::string ScoreSymbol(int score, Side side, AnnotationForm form);
