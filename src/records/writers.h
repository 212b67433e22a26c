// What an annotated game file writes in its own way in each of its three forms, plain PGN, HTML
// and LaTeX, and the one table of the forms that says which piece each of them writes.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/position.h"
#include "records/tags.h"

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

// What an annotation says of itself in every game it writes: whose moves it annotates, the scoring
// margin and the search time, a sentence each, already made safe for the form.
using AnnotationNotes = std::array<std::string, 3>;

// A line that an annotation shows beside a move: the depth it was searched to, its score, its
// moves made safe for the form, and the mark of its score.
struct AnnotatedLine {
  int depth;
  std::string score;
  std::string moves;
  std::string symbol;
};

// The line as a comment and a variation in brackets, indented on a line of its own, with `label`
// before its depth; the form of every line of plain text and HTML.
void WriteBracketedLine(std::FILE* out, const char* line_end, std::string_view label,
                        const AnnotatedLine& line);

struct AnnotationFormat;

// The beginning of a game: its tags, and its starting position where that is not the usual one.
using GameHeaderWriter = void (*)(const AnnotationFormat& format, std::FILE* out,
                                  const PgnTags& tags, const Board& start,
                                  const AnnotationNotes& notes);
// What follows the line of the result.
using GameFooterWriter = void (*)(const AnnotationFormat& format, std::FILE* out,
                                  const Board& final_board, const AnnotationNotes& notes);
using LineWriter = void (*)(const AnnotationFormat& format, std::FILE* out,
                            const AnnotatedLine& line);

// What makes the file of each form, beside the moves: the command word that asks for it, the
// extension added to the name of the file annotated, the text that ends every line of a game, the
// file's opening and closing, each game's beginning and end, the diagram above an annotated move
// and the lines under it, the text after those lines, and the text that ends the line of a White
// move that lines broke, before Black's move follows on a line of its own. A null writer writes
// nothing in that form.
struct AnnotationFormat {
  AnnotationForm form;
  const char* command;
  const char* extension;
  const char* line_end;
  void (*file_header)(std::FILE* out, std::string_view title);
  void (*file_footer)(std::FILE* out);
  GameHeaderWriter game_header;
  GameFooterWriter game_footer;
  void (*board)(std::FILE* out, const Board& board);
  LineWriter line;
  const char* after_lines;
  const char* broken_line_end;
};

const AnnotationFormat& FormatOf(AnnotationForm form);

// The form that the command word asks for; plain text for a word that names none.
const AnnotationFormat& FormatOfCommand(std::string_view command);

// The evaluation mark of a score for `side`, seen from White: "+-" in HTML, "$18" (a numeric
// annotation glyph) in plain text, "\wdecisive" in LaTeX, and so on down to Black's win.
std::string ScoreSymbol(int score, Side side, AnnotationForm form);
