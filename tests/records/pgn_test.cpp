/*
 * Feeds PGN texts to the reader and checks the items that come back, up to kEnd. StreamOf puts a
 * text into a temporary file, ReadPgnItem takes one item at a time from it, and Describe turns an
 * item into a string such as "g1 e4", so that a whole reading compares as one list. Other tests
 * look at reader.tags or GameStartBoard instead. Those follow the reading, so the moment of
 * looking matters: a game's tags are complete once its first move has come.
 */
#include "records/pgn.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/fen.h"
#include "common/file.h"
#include "common/settings.h"
#include "records/tags.h"
#include "support/chess.h"

namespace {

// An open stream over the text, as a file would give it.
File StreamOf(const std::string& text) {
  // The temporary file is opened in binary update mode, so carriage returns and invalid bytes
  // reach the reader unchanged on any system.
  File stream(std::tmpfile());
  // The length is passed rather than found from a terminator, because one of the damaged texts
  // holds a zero byte in its middle.
  std::fwrite(text.data(), 1, text.size(), stream.get());
  // Going back to the start is needed twice over: the reader must begin at the first byte, and C
  // requires a repositioning between writing and reading the same stream.
  std::rewind(stream.get());
  return stream;
}

// Gives an item as text that shows its kind: a tag as "g1 [Event=x]", a suggestion as "g1 (d4)", a
// move, null move or result as the bare word. The end carries no game number, so a list closes
// with plain "end" whatever game came last.
std::string Describe(const PgnItem& item) {
  std::string text = "g" + std::to_string(item.game) + " ";
  switch (item.kind) {
    case PgnItemKind::kTag:
      return text + "[" + std::string(item.text) + "=" + item.value + "]";
    case PgnItemKind::kNullMove:
    case PgnItemKind::kResult:
    case PgnItemKind::kMove:
      text += std::string(item.text);
      // Zero stands for no play number, so the suffix appears only for a move such as "g1 e4 play
      // 12".
      if (item.play_number) text += " play " + std::to_string(item.play_number);
      return text;
    case PgnItemKind::kSuggestion:
      return text + "(" + std::string(item.text) + ")";
    case PgnItemKind::kEnd:
      return "end";
  }
  // Reached only by a kind that the switch does not name, which then fails the comparison visibly.
  return "?";
}

std::vector<std::string> ItemsOf(const std::string& text,
                                 PgnSuggestions suggestions = PgnSuggestions::kSkip) {
  // The reader works on the raw stream pointer, so the stream is declared first and is destroyed
  // last.
  const auto stream = StreamOf(text);
  PgnReader reader(stream.get());
  std::vector<std::string> items;
  for (;;) {
    const PgnItem item = ReadPgnItem(reader, suggestions);
    // Recorded before the test for the end, so each expected list has to finish with "end". The
    // strings are copies and do not depend on what the reader does next.
    items.push_back(Describe(item));
    if (item.kind == PgnItemKind::kEnd) return items;
  }
}

using Items = std::vector<std::string>;

TEST(PgnReader, ReadsEveryMoveWhateverSurroundsIt) {
  const struct {
    const char* name;
    std::string text;
    // Two rules are easy to miss in these lists. A word not known to be something else is still
    // returned, as "Here" is, so legality is left to the caller. A tag that follows moves starts a
    // new game even without a result, which is why [Site "x"] is already in g2.
    Items items;
  } kCases[] = {
      {"move numbers glued and alone",
       "1. e4 e5 2.Nf3 2... Nc6 3...Bb5 12.0-0 ",
       {"g1 e4", "g1 e5", "g1 Nf3", "g1 Nc6", "g1 Bb5", "g1 0-0", "end"}},
      {"moves glued to comments and variations",
       "1.e4{best}e5(1...c5)2.Nf3}Nc6)",
       {"g1 e4", "g1 e5", "g1 Nf3", "g1 Nc6", "end"}},
      {"comments to the end of the line",
       "1. e4 ; e5 is not a move here {\n1... c5",
       {"g1 e4", "g1 c5", "end"}},
      {"a byte-order mark and carriage returns",
       "\xEF\xBB\xBF[Event \"x\"]\r\n\r\n1. e4\r\n",
       {"g1 [Event=x]", "g1 e4", "end"}},
      {"glyphs, results and escapes",
       "1. e4 $1 d5!? $14 2. exd5$2\n%ignore Nf3\n1/2-1/2",
       {"g1 e4", "g1 d5!?", "g1 exd5", "g1 1/2-1/2", "end"}},
      {"a comment across lines with brackets",
       "e4 {a (b\n[%clk 0:01:00]\nc) d} e5",
       {"g1 e4", "g1 e5", "end"}},
      {"nested variations holding comments",
       "e4 (d4 {)} (c4 Nf6) d5) e5",
       {"g1 e4", "g1 e5", "end"}},
      {"brackets that hold no tag",
       "1. e4\n[%clk 0:00:10] e5\n[Event unclosed\n[Site \"x\"]\nNf3",
       {"g1 e4", "g1 e5", "g2 [Site=x]", "g2 Nf3", "end"}},
      {"words that are known to be no move, and one that is not",
       "1. e4 +- N $3 ... \xE2\x88\x9E, e5 Here Nf3",
       {"g1 e4", "g1 e5", "g1 Here", "g1 Nf3", "end"}},
      {"the invisible marks of web pages",
       "1.\xE2\x80\x8E"
       "e4\xE2\x80\x8F e5\xE2\x80\x8D 2.\xE2\x80\x8BNf3\xE2\x80\xA8Nc6",
       {"g1 e4", "g1 e5", "g1 Nf3", "g1 Nc6", "end"}},
      {"the line ends of every system, and results as books print them",
       "e4\re5\r\nNf3\nNc6 1:0\re4 \xC2\xBD-\xC2\xBD\r",
       {"g1 e4", "g1 e5", "g1 Nf3", "g1 Nc6", "g1 1-0", "g2 e4", "g2 1/2-1/2", "end"}},
      {"a play number on the line of its move",
       "e4 {play 12} e5 {playing} d4\n{play 3}",
       {"g1 e4 play 12", "g1 e5", "g1 d4", "end"}},
  };
  // The expectation does not stop the test, so one failing row leaves the others to run, and the
  // row's name tells which it was.
  for (const auto& [name, text, items] : kCases) EXPECT_EQ(ItemsOf(text), items) << name;
}

TEST(PgnReader, ReturnsTheMovesThatCommentsAndVariationsSuggest) {
  // A comment or variation gives at most one suggestion, its first word after any move number: (1.
  // d4 d5) gives d4 and never d5, and {!} gives nothing. The word need not be a move, as "no"
  // shows, so a caller must check it against the position.
  EXPECT_EQ(ItemsOf("1. e4 (1. d4 d5) {12... Nf3 is better} e5 {no move here; $1} {!} (2.0-0)",
                    PgnSuggestions::kReturn),
            (Items{"g1 e4", "g1 (d4)", "g1 (Nf3)", "g1 e5", "g1 (no)", "g1 (0-0)", "end"}));
}

TEST(PgnReader, TellsTheGamesApart) {
  const std::string text =
      "[Event \"First\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 1\"]\n\n1... Kd7 2. Rh7+ *\n\n"
      "[Event \"Second\"][White \"A \\\"quoted\\\" name\"]\n1. d4 1-0\n1. c4\n"
      "[Event \"Third\"]\n[Site \"here\"]\n1. e4";
  // The game number rises after a result or at a tag that follows moves. So 1. c4 is g3 although
  // it has no tags, because 1-0 ended g2, and the third Event tag opens g4 although g3 had no
  // result. A backslash before a quote is dropped from the value.
  EXPECT_EQ(ItemsOf(text),
            (Items{"g1 [Event=First]", "g1 [FEN=4k3/8/8/8/8/8/8/4K2R b K - 0 1]", "g1 Kd7",
                   "g1 Rh7+", "g1 *", "g2 [Event=Second]", "g2 [White=A \"quoted\" name]", "g2 d4",
                   "g2 1-0", "g3 c4", "g4 [Event=Third]", "g4 [Site=here]", "g4 e4", "end"}));
}

// A result repeated on its line ends the same game; one on a line of its own is a game.
TEST(PgnReader, TakesAResultWrittenTwiceOnALineAsOne) {
  // The first result of the line is the one kept: "0-1 *" gives 0-1.
  EXPECT_EQ(ItemsOf("1. e4 1-0 1-0\n1. d4 0-1 *\n\n*\n"),
            (Items{"g1 e4", "g1 1-0", "g2 d4", "g2 0-1", "g3 *", "end"}));
}

TEST(PgnReader, KeepsAFenTagForItsOwnGame) {
  // Three games in turn: one with a position for Black, one without a FEN tag, and one whose FEN
  // tag holds no position.
  const auto stream = StreamOf(
      "[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 1\"]\n1... Kd7 *\n[Event \"b\"]\n1. e4 *\n"
      "[FEN \"create x 9\"]\n1. e4\n");
  PgnReader reader(stream.get());
  std::vector<std::optional<std::string>> starts;
  for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
       item = ReadPgnItem(reader)) {
    if (item.kind != PgnItemKind::kMove) continue;
    // Asked at a move, when the tags of its game have been read. Each game here has one move, so
    // the list gets one entry per game.
    const std::optional<Board> board = GameStartBoard(reader);
    starts.push_back(board ? std::optional(FenText(*board)) : std::nullopt);
  }
  // The second game starts from the standard position, not from the FEN of the first. An
  // unreadable FEN gives no board at all instead of falling back to the standard one. FenText
  // leaves out the move counters, so "0 1" is gone.
  EXPECT_EQ(starts, (std::vector<std::optional<std::string>>{"4k3/8/8/8/8/8/8/4K2R b K -",
                                                             kStartFen, std::nullopt}));
}

TEST(PgnReader, MatchesTagNamesWhole) {
  // Pairs such as Event and EventDate, Date and UTCDate, or White and WhiteTitle would overwrite
  // each other if a part of the name were enough. Some values are themselves tag names, such as
  // the Round "Site", and must not be taken for tags.
  const auto stream = StreamOf(
      "[Event \"Open\"]\n[EventDate \"2020.01.01\"]\n[Site \"Here\"]\n[Date \"2020.02.02\"]\n"
      "[UTCDate \"2020.03.03\"]\n[White \"Anna\"]\n[WhiteTitle \"GM\"]\n"
      "[WhiteRatingDiff \"+5\"]\n[WhiteElo \"2400\"]\n[Black \"Ben\"]\n[BlackElo \"2300\"]\n"
      "[Annotator \"White\"]\n[Round \"Site\"]\n[Result \"0-1\"]\n[Opening \"FEN\"]\n1. e4\n");
  PgnReader reader(stream.get());
  // The loop also takes the first item that is no tag, here e4, so the whole tag section has been
  // read by then.
  while (ReadPgnItem(reader).kind == PgnItemKind::kTag) {
  }
  EXPECT_EQ(reader.tags.pgn_event, "Open");
  EXPECT_EQ(reader.tags.pgn_site, "Here");
  EXPECT_EQ(reader.tags.pgn_date, "2020.02.02");
  EXPECT_EQ(reader.tags.pgn_round, "Site");
  EXPECT_EQ(reader.tags.pgn_white, "Anna");
  EXPECT_EQ(reader.tags.pgn_white_elo, "2400");
  EXPECT_EQ(reader.tags.pgn_black, "Ben");
  EXPECT_EQ(reader.tags.pgn_black_elo, "2300");
  EXPECT_EQ(reader.tags.result_text, "0-1");
  // The Opening tag has the value "FEN", which must not count as a FEN tag, so the start is the
  // standard one.
  EXPECT_EQ(FenText(*GameStartBoard(reader)), kStartFen);
}

// Each game's tags are its own: what one game names, the next does not inherit.
TEST(PgnReader, KeepsEachGamesTagsToItself) {
  // As the commands of a game being played leave them.
  PgnTags played;
  played.pgn_event = "Club Open";
  played.pgn_site = played.pgn_date = played.pgn_round = played.pgn_white_elo =
      played.pgn_black_elo = "-";
  played.pgn_white = "Me";
  played.pgn_black = "You";
  played.result_text = "*";
  const auto stream = StreamOf(
      "1. e4 *\n"
      "[Event \"First\"]\n[Site \"Here\"]\n[White \"Anna\"]\n[WhiteElo \"2400\"]\n"
      "[Black \"Ben\"]\n[BlackElo \"2300\"]\n[Round \"3\"]\n[Date \"2020.02.02\"]\n"
      "[Result \"1-0\"]\n1. e4 1-0\n"
      "[Event \"Second\"]\n1. d4 *\n"
      "1. c4\n");
  PgnReader reader(stream.get());
  // Set before the first read, since these tags belong to the game that an untagged text would
  // continue.
  reader.tags = played;
  using Tags = std::vector<std::string>;
  std::vector<Tags> seen;
  for (PgnItem item = ReadPgnItem(reader); item.kind != PgnItemKind::kEnd;
       item = ReadPgnItem(reader)) {
    if (item.kind != PgnItemKind::kMove) continue;
    const PgnTags& tags = reader.tags;
    // Copies are stored because tags refers to the reader's own fields, which the next game
    // overwrites.
    seen.push_back({tags.pgn_event, tags.pgn_site, tags.pgn_date, tags.pgn_round, tags.pgn_white,
                    tags.pgn_white_elo, tags.pgn_black, tags.pgn_black_elo, tags.result_text});
  }
  const std::string veskar = std::string("Veskar ") + version_text;
  // The first game has no tags and keeps the ones set beforehand. From then on each game starts
  // from the defaults: the second Event tag does not bring back Anna or 2400, and the last game,
  // with no tags, does not keep "Second" either.
  EXPECT_EQ(seen, (std::vector<Tags>{
                      {"Club Open", "-", "-", "-", "Me", "-", "You", "-", "*"},
                      {"First", "Here", "2020.02.02", "3", "Anna", "2400", "Ben", "2300", "1-0"},
                      {"Second", "?", "????.??.??", "?", "unknown", "", veskar, "", "*"},
                      {"?", "?", "????.??.??", "?", "unknown", "", veskar, "", "*"},
                  }));
}

// Old databases wrote quotes inside a value as they stand; the value ends where its pair does.
TEST(PgnReader, KeepsTheQuotesThatAValueDidNotEscape) {
  // A quote inside the value does not end it when more of the value follows. The Site tag lacks
  // its bracket, yet its value x"y ends at the last quote of the line and the Round tag below is
  // still read.
  EXPECT_EQ(ItemsOf("[Event \"The \"Big\" Open\"]\n[White \"A \\\"B\\\"\"] [Black \"C\"]\n"
                    "[Site \"x\"y\"\n[Round \"2\"]\n1. e4\n"),
            (Items{"g1 [Event=The \"Big\" Open]", "g1 [White=A \"B\"]", "g1 [Black=C]",
                   "g1 [Site=x\"y]", "g1 [Round=2]", "g1 e4", "end"}));
}

TEST(PgnReader, CutsAnOverlongValueAtACharacterBoundary) {
  // The accented letter takes two bytes, the 127th and 128th. The value must stop before it at
  // 126, since keeping its first byte alone would leave invalid UTF-8.
  const std::string name = std::string(126, 'a') + "\xC3\xA9" + "b";
  const auto stream = StreamOf("[White \"" + name + "\"]\n");
  PgnReader reader(stream.get());
  ReadPgnItem(reader);
  EXPECT_EQ(reader.tags.pgn_white, std::string(126, 'a'));
}

// Lines far longer than any buffer: every move comes out once and whole.
TEST(PgnReader, ReadsAGameOnOneVeryLongLine) {
  const std::string cycle = "Nf3 Nf6 Ng1 Ng8 ";
  std::string line = "{first} ";
  // This makes one line of more than 400,000 bytes with four moves per round, 80,000 in all.
  for (int i = 0; i < 20'000; ++i) line += std::to_string(2 * i + 1) + ".Nf3 Nf6 Ng1 Ng8 ";
  const auto stream = StreamOf("[Event \"long\"]\n" + line + "1-0\n[Event \"next\"]\ne4");
  PgnReader reader(stream.get());
  ASSERT_EQ(ReadPgnItem(reader).kind, PgnItemKind::kTag);
  const char* const expected[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  int moves = 0;
  PgnItem item;
  for (item = ReadPgnItem(reader); item.kind == PgnItemKind::kMove; item = ReadPgnItem(reader)) {
    // A move lost, doubled or split where one buffer ends and the next begins shifts the cycle of
    // four, and the next comparison fails. The assertion stops there instead of reporting
    // thousands of moves.
    ASSERT_EQ(item.text, expected[moves % 4]) << "move " << moves;
    ASSERT_EQ(item.line, 2);
    ++moves;
  }
  EXPECT_EQ(moves, 80'000);
  // The loop above ended by taking the 1-0, so the next item is already the tag of the second
  // game.
  EXPECT_EQ(Describe(ReadPgnItem(reader)), "g2 [Event=next]");
  EXPECT_EQ(ReadPgnItem(reader).line, 4);
}

// However long a passage is, its text never becomes moves; but the tags of the next game end one
// that was never closed.
TEST(PgnReader, ReadsAPassageToItsEndOrToTheNextGamesTags) {
  std::string lines, words;
  for (int i = 0; i < 150; ++i) lines += "{note Nf3}\n", words += "a note\n";
  const struct {
    const char* name;
    std::string text;
    Items items;
    // Looked for as a part of the printed text. The empty string of the first row is found in any
    // output, so that row checks the items alone.
    const char* message;
  } kCases[] = {
      {"a long variation", "e4 (d4\n" + lines + "Nf6) e5\n", {"g1 e4", "g1 e5", "end"}, ""},
      {"a comment never closed",
       "e4 { never closed\n" + words + "[Event \"next\"]\n1. d4\n",
       {"g1 e4", "g2 [Event=next]", "g2 d4", "end"},
       "WARNING.  the comment that begins at line 1 is not closed; the tags of line 152 begin the "
       "next game.\n"},
      {"a variation never closed",
       "1. e4 (1. d4 d5\n\n[Event \"next\"]\n1. c4",
       {"g1 e4", "g2 [Event=next]", "g2 c4", "end"},
       "the variation that begins at line 1 is not closed; the tags of line 3"},
      {"at the end of the input",
       "1. e4 (1. d4",
       {"g1 e4", "end"},
       "the variation that begins at line 1 is not closed at the end of the input.\n"},
  };
  for (const auto& [name, text, items, message] : kCases) {
    // Capturing must end before the next row starts it again. The expectation in between does not
    // leave the loop, so the two calls stay paired.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ItemsOf(text), items) << name;
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr(message)) << name;
  }
}

TEST(PgnReader, SurvivesDamagedInput) {
  // The text with the zero byte gives its length, 19, because a string made from the bare literal
  // would end at that byte.
  const std::string kCases[] = {
      "[Event \"unclosed\n1. e4",
      "[\n[]\n[\"\"]\n[Event]\n[Event \"x\" \n",
      "{",
      "(((((",
      std::string("1. e4 \0 e5 \xFF\xFE ) } ]", 19),
      "[FEN \"" + std::string(5000, '8') + "\"]\n1. e4",
  };
  for (const std::string& text : kCases) {
    const auto stream = StreamOf(text);
    PgnReader reader(stream.get());
    int items = 0;
    while (ReadPgnItem(reader, PgnSuggestions::kReturn).kind != PgnItemKind::kEnd) ++items;
    // Reaching this line shows that the reading ended. The bound shows that damage is not broken
    // up into a run of false items.
    EXPECT_LT(items, 10) << text;
    // The result is ignored: the call has only to return with whatever tags the damaged text left,
    // such as the FEN of 5000 digits.
    GameStartBoard(reader);
  }
}

}  // namespace
