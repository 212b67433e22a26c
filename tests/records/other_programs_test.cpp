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
  // The first blank line separates tags from moves, so the words start two characters after the
  // place found.
  std::istringstream words(record.substr(record.find("\n\n") + 2));
  // Reading with >> splits at white space and never yields an empty word, so back() below can be
  // called on each one.
  for (std::string word; words >> word;) {
    // A final dot marks a move number, both \"1.\" and \"1...\". So \"1. e4 e5 2. Nf3 *\" gives
    // e4, e5 and Nf3.
    if (word.back() == '.' || word == "*" || word == "1-0" || word == "0-1" || word == "1/2-1/2")
      continue;
    moves.push_back(word);
  }
  return moves;
}

// The moves that an annotation run played, as it reports each one: "White(3): Bb5".
Moves MovesAnnotated(const std::string& output) {
  // Static, so the pattern is compiled once for the whole table. The newline is part of it: the
  // move must be the last thing on its line, and other output that merely mentions a colour and a
  // number is not taken for a move. The second group also fits castling, check signs and the null
  // move \"--\".
  static const std::regex kMove("(White|Black)\\(\\d+\\): (\\S+)\n");
  Moves moves;
  // A default-constructed iterator marks the end of the matches. The iterators point into output,
  // which therefore has to stay unchanged during the loop.
  for (std::sregex_iterator at(output.begin(), output.end(), kMove), end; at != end; ++at)
    moves.push_back((*at)[2]);
  return moves;
}

// One text and what the readers must make of it. The last two members have defaults, so a case
// with a single game and no message gives only the first three.
struct ReadCase {
  const char* name;
  std::string pgn;
  // Written as the program prints them, not as the text has them: e1g1 is expected as O-O, Z0 as
  // \"--\", and Qxf7 without its sign as Qxf7#.
  Moves moves;       // of the first game, which "read" takes
  // Holds the moves of one more game at most, because the test takes the number of games to be 2
  // whenever this is not empty.
  Moves later = {};  // of the games after it
  // A word that is no move ends its game, and every reader names it: "move 4: BXc6 is illegal
  // (line 1)"; so do the warnings of what is passed over.
  const char* error = nullptr;
};

// This list and the next must stay above the table, which copies them: objects at namespace scope
// in one source file are initialised in the order of their definitions.
const Moves kRuyLopez = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"};
// Thirteen moves by each side, with captures, castling on both wings and moves of knight, bishop,
// rook and queen. The UTF-8 and Windows-1252 cases share it, so both encodings have to lead to the
// same game.
const Moves kExchange = {"e4", "e5",  "Nf3",  "Nc6",  "Bb5", "a6",  "Bxc6", "dxc6", "O-O",
                         "f6", "d4",  "exd4", "Nxd4", "c5",  "Nb3", "Qxd1", "Rxd1", "Bg4",
                         "f3", "Be6", "Nc3",  "Bd6",  "Be3", "b6",  "a4",   "O-O-O"};

// Each case runs alone in its own folder, so its place in the table does not matter. Where a byte
// escape is followed by a letter from a to f or a digit, the string is split in two: a hexadecimal
// escape takes in every hexadecimal digit after it, so \"\\xA0\" joined to \"e4\" would be read as
// one escape that is too large for a byte. Before letters such as N no split is needed.
const ReadCase kCases[] = {
    {"a capture noted as en passant",
     "[Event \"e.p.\"]\n\n1. e4 a6 2. e5 d5 3. exd6 e.p. cxd6 4. d4 *\n",
     {"e4", "a6", "e5", "d5", "exd6", "cxd6", "d4"}},
    {"the note of an en passant capture as books and forums write it, and after a check",
     "1. e4 a6 2. e5 d5 3. exd6 e.p Qxd6 4. d4 b5 5. d5 e5 6. dxe6 ep. Bxe6 *\n\n"
     "[FEN \"8/3k4/8/3Pp3/8/8/8/4K3 w - e6 0 1\"]\n\n1. dxe6 e.p.+ Kxe6 2. Ke2 *\n",
     {"e4", "a6", "e5", "d5", "exd6", "Qxd6", "d4", "b5", "d5", "e5", "dxe6", "Bxe6"},
     {"dxe6+", "Kxe6", "Ke2"}},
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
     "[Event \"nulls\"]\n\n1. e4 e5 2. Nf3 -- 3. Bc4 Nc6 4. d3 Z0 5. O-O @@@@ 6. d4 *\n",
     {"e4", "e5", "Nf3", "--", "Bc4", "Nc6", "d3", "--", "O-O", "--", "d4"}},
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
    // As forums, books and word processors write games.
    {"move numbers written with a parenthesis or a colon, as lists of moves have them",
     "[Event \"a\"]\n\n1) e4 e5 2) Nf3 Nc6 3) Bb5 a6 *\n\n[Event \"b\"]\n\n1: d4 d5 2: c4 *\n",
     kRuyLopez,
     {"d4", "d5", "c4"}},
    {"moves followed by commas",
     "1. e4, e5, 2. Nf3, Nc6, 3. Bb5,a6, 4.Bxc6,dxc6 5. O-O, f6 *\n",
     {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Bxc6", "dxc6", "O-O", "f6"}},
    {"figurines, dashes, ellipses, multiplication signs and non-breaking spaces",
     "1.\xC2\xA0"
     "e4 e5 2.\xC2\xA0\xE2\x99\x98"
     "f3 2\xE2\x80\xA6\xE2\x99\x9E"
     "c6 3.\xE2\x80\xAF"
     "\xE2\x99\x97"
     "b5 a6 4.\xC2\xA0\xE2\x99\x97\xC3\x97"
     "c6 d\xC3\x97"
     "c6 "
     "5. O\xE2\x80\x93O f6 6. d4 e\xC3\x97"
     "d4 7. \xE2\x99\x98\xC3\x97"
     "d4 c5 "
     "8. \xE2\x99\x98"
     "b3 \xE2\x99\x95\xC3\x97"
     "d1 9. \xE2\x99\x96\xC3\x97"
     "d1 "
     "\xE2\x99\x97"
     "g4 10. f3 \xE2\x99\x97"
     "e6 11. \xE2\x99\x98"
     "c3 \xE2\x99\x9D"
     "d6 "
     "12. \xE2\x99\x97"
     "e3 b6 13. a4 O\xE2\x80\x94O\xE2\x80\x94O \xC2\xBD\xE2\x80\x93\xC2\xBD\n",
     kExchange},
    {"the same in Windows-1252",
     "1.\xA0"
     "e4 e5 2.\xA0Nf3 2\x85Nc6 3.\xA0"
     "Bb5 a6 4. Bxc6 dxc6 5. O\x96O f6 6. d4 exd4 "
     "7. Nxd4 c5 8. Nb3 Qxd1 9. Rxd1 Bg4 10. f3 Be6 11. Nc3 Bd6 12. Be3 b6 13. a4 O\x97O\x97O "
     "\xBD-\xBD\n",
     kExchange},
    {"a check as a dagger, and mate as two checks",
     "1. e4 e5 2. Bc4 Nc6 3. Bxf7\xE2\x80\xA0 Kxf7 4. Qh5+ g6 5. Qxe5 Nxe5 6. d4 "
     "Nf3\xE2\x80\xA0\xE2\x80\xA0 "
     "7. gxf3 Bb4++ 8. c3 Bxc3# 0-1\n",
     {"e4", "e5", "Bc4", "Nc6", "Bxf7+", "Kxf7", "Qh5+", "g6", "Qxe5", "Nxe5", "d4", "Nf3+", "gxf3",
      "Bb4+", "c3", "Bxc3+"}},
    {"promotions with and without their sign",
     "[FEN \"8/PPP3k1/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. a8Q Kf6 2. b8=Q Kf5 3. c8q+ Kg5 *\n",
     {"a8=Q", "Kf6", "b8=Q", "Kf5", "c8=Q+", "Kg5"}},
    // As other systems and editors end their lines and files.
    {"lines ended by carriage returns alone",
     "[Event \"a\"]\r\r1. e4 e5\r2. Nf3 *\r\r"
     "[Event \"b\"]\r\r1. d4 d5 *\r",
     {"e4", "e5", "Nf3"},
     {"d4", "d5"}},
    {"files joined, each with its byte-order mark",
     "\xEF\xBB\xBF[Event \"a\"]\r\n\r\n1. e4 *\r\n\xEF\xBB\xBF[Event \"b\"]\r\n\r\n1. d4 *\r\n",
     {"e4"},
     {"d4"}},
    {"files joined, each with the end-of-file mark of old systems",
     "[Event \"a\"]\r\n\r\n1. e4 e5 2. Nf3 *\r\n\x1A[Event \"b\"]\r\n\r\n1. d4 d5 *\r\n\x1A",
     {"e4", "e5", "Nf3"},
     {"d4", "d5"}},
    {"tabs, trailing blanks and no newline at the end",
     "1.\te4\te5 \t\n2. Nf3   Nc6   \n3. Bb5 a6  ", kRuyLopez},
    {"a variation that is never closed",
     "[Event \"a\"]\n\n1. e4 e5 2. Nf3 (2. Bc4 Bc5 Nc6 3. Bb5 a6 1-0\n\n[Event \"b\"]\n\n1. d4 d5 "
     "*\n",
     {"e4", "e5", "Nf3"},
     {"d4", "d5"}},
    {"a variation of more than a hundred lines",
     "1. e4 e5 2. Nf3 (2. Bc4\n" +
         [] {
           // Built by a function because the text is too long to write out. The variation opens
           // before these 120 comment lines and closes after them, so the main line goes on with
           // Nc6 only if the reader keeps track of the open parenthesis over the whole stretch.
           std::string lines;
           for (int i = 0; i < 120; ++i) lines += "{note}\n";
           return lines;
         }() +
         "Bc5) Nc6 3. Bb5 a6 *\n",
     kRuyLopez},
    {"a result written twice, as pages show it and copies bring it along",
     "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0 1-0\n\n1. d4 d5 *\n",
     kRuyLopez,
     {"d4", "d5"}},
    {"a second result that is another",
     "[Event \"a\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1/2-1/2 0-1\n\n[Event \"b\"]\n\n1. d4 d5 *\n",
     kRuyLopez,
     {"d4", "d5"},
     "WARNING.  the result 0-1 at line 3 follows the result 1/2-1/2 of its game, and is passed "
     "over.\n"},
    {"games pasted with their line ends lost",
     "[Event \"a\"] [Result \"1-0\"] 1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0 [Event \"b\"] "
     "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"] [Result \"0-1\"] 1... Kd7 2. e4 0-1\n",
     kRuyLopez,
     {"Kd7", "e4"}},
    {"a file in UTF-16",
     std::string("\xFF\xFE[\0E\0v\0e\0n\0t\0 \0\"\0u\0\"\0]\0\n\0\n\0e\0004\0\n\0", 28),
     {},
     {},
     "ERROR.  the games are written in UTF-16, which is not read; save them as UTF-8.\n"},
    // Words that are not written as moves end the game, named.
    {"two moves with no blank between",
     "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4Nf6 5. O-O Be7 *\n",
     kRuyLopez,
     {},
     "move 4: Ba4Nf6 is illegal (line 1)"},
    {"captures in capitals",
     "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. BXc6 dXc6 5. O-O f6 *\n",
     kRuyLopez,
     {},
     "move 4: BXc6 is illegal (line 1)"},
    {"a square off the board",
     "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6\n4. Bxz9 Nf6 *\n",
     kRuyLopez,
     {},
     "move 4: Bxz9 is illegal (line 2)"},
    {"a piece in capitals",
     "1. e4 e5 2. NF3 Nc6 *\n",
     {"e4", "e5"},
     {},
     "move 2: NF3 is illegal (line 1)"},
    {"a promotion written with a slash",
     "[FEN \"8/4P1k1/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. e8/Q Kf6 *\n",
     {},
     {},
     "move 1: e8/Q is illegal (line 3)"},
};

// One run of the program for each case takes the same text through reading, book creation and
// three forms of annotation. The results are then checked against one expected list, so the
// readers cannot differ from one another unnoticed.
TEST(ReadingOtherPrograms, EveryReaderKeepsEveryMove) {
  for (const ReadCase& c : kCases) {
    // Book creation and annotation go through the whole file, so they are compared with the moves
    // of both games, whereas \"read\" is compared with the first game alone.
    Moves all = c.moves;
    all.insert(all.end(), c.later.begin(), c.later.end());
    const int games = c.later.empty() ? 1 : 2;
    int real_moves = 0;
    // Null moves are left out of the number that book creation reports. The case with null moves
    // lists 11 entries, 3 of them \"--\", so it expects \"parsed 8 moves (1 games)\".
    for (const std::string& move : all) real_moves += move != "--";

    const TempDir folder;
    folder.Write("g.pgn", c.pgn);
    // The order of the commands matters: savegame writes the game that read has just loaded, so it
    // has to follow it directly. The last command ends the program, and the output is checked as a
    // whole afterwards.
    const std::string output = RunProgram(
        folder,
        "read g.pgn\nsavegame s.pgn\nbook.bin create g.pgn 99\nannotate g.pgn wb 1-99 9 0.01\n"
        "annotateh g.pgn wb 1-99 9 0.01\nannotatet g.pgn wb 1-99 9 0.01\nquit\n");
    if (c.error) {
      EXPECT_EQ(Occurrences(output, c.error), 5) << c.name << "\n" << output;
    } else {
      // A reader could report an illegal move and still end up with a plausible list, so cases
      // without an expected message must not show the word at all.
      EXPECT_THAT(output, testing::Not(HasSubstr("illegal"))) << c.name;
    }
    // For a game cut short by a bad word, this list ends with the last move before that word, so
    // the moves already read must be kept.
    EXPECT_EQ(MovesOfRecord(folder.Read("s.pgn")), c.moves) << c.name;
    // A file that yields no real move, such as the one in UTF-16 or the one that begins with e8/Q,
    // has nothing for the book, and another message is expected. The count covers both games: six
    // moves and then d4 d5 give \"parsed 8 moves (2 games)\".
    EXPECT_THAT(output, HasSubstr(real_moves ? "parsed " + std::to_string(real_moves) + " moves (" +
                                                   std::to_string(games) + " games)"
                                             : "ERROR - empty input PGN file"));
    // The three forms of annotation, one after the other.
    Moves annotated;
    // Each form reports both games in full before the next form starts, so the expected list is
    // the whole file three times over. With 8 moves in the file that makes 24 entries.
    for (int form = 0; form < 3; ++form) annotated.insert(annotated.end(), all.begin(), all.end());
    // The lists are compared entry by entry, so a lost move, an extra one and a changed order all
    // show up, as does one form of annotation that stops early.
    EXPECT_EQ(MovesAnnotated(output), annotated) << c.name;
  }
}

// A game of tags and a result alone is a game like any other.
TEST(ReadingOtherPrograms, AnnotationWritesAGameWithoutMoves) {
  const TempDir folder;
  // The game without moves comes first, so a reader that skipped it or stopped at it would lose
  // one of the two Event tags checked below.
  folder.Write("g.pgn",
               "[Event \"no moves\"]\n[Result \"*\"]\n\n*\n\n[Event \"one move\"]\n\n1. d4 *\n");
  RunProgram(folder, "annotate g.pgn w 1 9 0.01\nquit\n");
  // The annotated games go to a file named after the input with \".vrd\" added. It is read after
  // RunProgram has returned.
  const std::string annotated = folder.Read("g.pgn.vrd");
  EXPECT_THAT(annotated, HasSubstr("[Event \"no moves\"]"));
  EXPECT_THAT(annotated, HasSubstr("[Event \"one move\"]"));
  // Only the first game has a Result tag in the input, so the count of two includes one that
  // annotation supplies.
  EXPECT_EQ(Occurrences(annotated, "[Result "), 2);
}

}  // namespace
