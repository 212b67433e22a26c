// Games as sites, databases and tools write them, read by the three readers of games: `read`, book
// creation and annotation. The moves expected are those that other readers of PGN find in the same
// text; every reader here must find all of them, and no other.
#include <gmock/gmock.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using Moves = std::vector<std::string>;

// The moves of a game record as savegame writes it: its words after the tags, less the numbers
// and the result.
Moves MovesOfRecord(const std::string& record) {
  Moves moves;
  std::istringstream words(record.substr(record.find("\n\n") + 2));
  for (std::string word; words >> word;) {
    if (word.back() == '.' || word == "*" || word == "1-0" || word == "0-1" || word == "1/2-1/2")
      continue;
    moves.push_back(word);
  }
  return moves;
}

// The moves that an annotation run played, as it reports each one: "White(3): Bb5".
Moves MovesAnnotated(const std::string& output) {
  static const std::regex kMove("(White|Black)\\(\\d+\\): (\\S+)\n");
  Moves moves;
  for (std::sregex_iterator at(output.begin(), output.end(), kMove), end; at != end; ++at)
    moves.push_back((*at)[2]);
  return moves;
}

struct ReadCase {
  const char* name;
  std::string pgn;
  Moves moves;       // of the first game, which "read" takes
  Moves later = {};  // of the games after it
};

const ReadCase kCases[] = {
    {"a capture noted as en passant",
     "[Event \"e.p.\"]\n\n1. e4 a6 2. e5 d5 3. exd6 e.p. cxd6 4. d4 *\n",
     {"e4", "a6", "e5", "d5", "exd6", "cxd6", "d4"}},
    {"evaluation and novelty marks between the moves",
     "1. e4 +- e5 -+ 2. Nf3 +/- Nc6 -/+ 3. Bb5 += a6 =+ 4. Ba4 =/+ Nf6 N 5. O-O TN Be7 D\n"
     "6. Re1 x b5 ep 7. Bb3 = d6 1-0\n",
     {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3", "d6"}},
    {"a mark glued to the next move number",
     "1.e4 e5!2.Nf3 Nc6 3.Bb5 a6 *\n",
     {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}},
    {"marks glued to the numbers of Black's moves",
     "1.e4 e5 2.Nf3!2...Nc6 3.Bb5!?3...a6 4.Ba4?!4...Nf6 5.O-O Be7 *\n",
     {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7"}},
    {"evaluations glued to moves, in signs and in UTF-8",
     "1. e4\xC2\xB1 e5 2. Nf3+- Nc6 3. Bb5$1 a6 4. Ba4 \xE2\x88\x9E Nf6 5. O-O \xE2\xA9\xB2 Be7\n"
     "6. Re1 \xE2\x88\x93 b5 7. Bb3 \xE2\xA9\xB1 d6 8. c3 =/+ O-O 9. h3+= *\n",
     {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3", "d6",
      "c3", "O-O", "h3"}},
    {"a check that is followed by an evaluation",
     "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#+- 1-0\n",
     {"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"}},
    {"null moves in the main line",
     "[Event \"nulls\"]\n\n1. e4 e5 2. Nf3 -- 3. Bc4 Nc6 4. d3 Z0 5. O-O *\n",
     {"e4", "e5", "Nf3", "--", "Bc4", "Nc6", "d3", "--", "O-O"}},
    {"a site's clocks, evaluations and arrows, numbered 1...",
     "[Event \"Rated blitz\"]\n[Site \"https://example.org/x1\"]\n[White \"a\"]\n[Black \"b\"]\n"
     "[Result \"0-1\"]\n[TimeControl \"180+2\"]\n\n"
     "1. e4 { [%eval 0.2] [%clk 0:03:00] } 1... e5 { [%eval 0.31] [%clk 0:02:59] } 2. Nf3 "
     "{ [%cal Ge2e4,Rd7d5] [%csl Gd4] } 2... Nc6 { [%clk 0:02:58] } 0-1\n",
     {"e4", "e5", "Nf3", "Nc6"}},
    {"nested variations with comments, and glyphs after them",
     "1. e4 e5 (1... c5 {Sicilian} 2. Nf3 (2. c3 $5 {Alapin}) d6) $2 2. Nf3 {main}\n"
     "(2. f4 exf4 (2... d5 {counter})) $14 Nc6 (2... Nf6) *\n",
     {"e4", "e5", "Nf3", "Nc6"}},
    {"coordinates, castling as the king's move",
     "1. e2e4 e7e5 2. g1f3 b8c6 3. f1c4 f8c5 4. e1g1 g8f6 5. d2d3 e8g8 *\n",
     {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6", "d3", "O-O"}},
    {"long algebraic, castling as the king's move",
     "1. e2-e4 e7-e5 2. Ng1-f3 Nb8-c6 3. Bf1-c4 Bf8-c5 4. e1-g1 Ng8-f6 5. d2-d3 e8-g8 *\n",
     {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6", "d3", "O-O"}},
    {"games with no tags, numbers or checks",
     "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7 1-0\n\nd4 d5 c4 e6 *\n",
     {"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"},
     {"d4", "d5", "c4", "e6"}},
    {"the forms a typed move may take, and a novelty mark glued to a move",
     "1. e4 d5 2. ed5 Qxd5 3. nc3 Qa5 4. Pd4 Nf6 5. nf3 Bf5 6. Bc4 e6 7. o-o c6 8. Re1N Nbd7\n"
     "9. a3 o-o-o *\n",
     {"e4", "d5", "exd5", "Qxd5", "Nc3", "Qa5", "d4", "Nf6", "Nf3", "Bf5", "Bc4", "e6", "O-O", "c6",
      "Re1", "Nbd7", "a3", "O-O-O"}},
    {"an interface's saved game, with scores in comments",
     "[Event \"Computer Chess Game\"]\n[Site \"vm\"]\n[Date \"2026.12.30\"]\n[Round \"1\"]\n"
     "[White \"a\"]\n[Black \"b\"]\n[Result \"1-0\"]\n[TimeControl \"5\"]\n\n"
     "1. Nf3 {+0.28/13} d5 {+0.15/6 0.2} 2. e3 {+0.47/12 0.2} f5 {+0.14/5 0.1} 3.\n"
     "Bb5+ {+0.97/10 0.1} c6 {-0.09/5 0.2}\n{Xboard adjudication: Checkmate} 1-0\n",
     {"Nf3", "d5", "e3", "f5", "Bb5+", "c6"}},
};

TEST(ReadingOtherPrograms, EveryReaderKeepsEveryMove) {
  for (const ReadCase& c : kCases) {
    Moves all = c.moves;
    all.insert(all.end(), c.later.begin(), c.later.end());
    const int games = c.later.empty() ? 1 : 2;
    int real_moves = 0;
    for (const std::string& move : all) real_moves += move != "--";

    const TempDir folder;
    folder.Write("g.pgn", c.pgn);
    const std::string output = RunProgram(
        folder,
        "read g.pgn\nsavegame s.pgn\nbook.bin create g.pgn 99\nannotate g.pgn wb 1-99 9 0.01\n"
        "annotateh g.pgn wb 1-99 9 0.01\nannotatet g.pgn wb 1-99 9 0.01\nquit\n");
    EXPECT_THAT(output, testing::Not(HasSubstr("illegal"))) << c.name;
    EXPECT_EQ(MovesOfRecord(folder.Read("s.pgn")), c.moves) << c.name;
    EXPECT_THAT(output, HasSubstr("parsed " + std::to_string(real_moves) + " moves (" +
                                  std::to_string(games) + " games)"))
        << c.name;
    // The three forms of annotation, one after the other.
    Moves annotated;
    for (int form = 0; form < 3; ++form) annotated.insert(annotated.end(), all.begin(), all.end());
    EXPECT_EQ(MovesAnnotated(output), annotated) << c.name;
  }
}

// A game of tags and a result alone is a game like any other.
TEST(ReadingOtherPrograms, AnnotationWritesAGameWithoutMoves) {
  const TempDir folder;
  folder.Write("g.pgn",
               "[Event \"no moves\"]\n[Result \"*\"]\n\n*\n\n[Event \"one move\"]\n\n1. d4 *\n");
  RunProgram(folder, "annotate g.pgn w 1 9 0.01\nquit\n");
  const std::string annotated = folder.Read("g.pgn.vrd");
  EXPECT_THAT(annotated, HasSubstr("[Event \"no moves\"]"));
  EXPECT_THAT(annotated, HasSubstr("[Event \"one move\"]"));
  EXPECT_EQ(Occurrences(annotated, "[Result "), 2);
}

}  // namespace
