/*
 * Checks the text that a search reports: the line on the console, the commentary text kept in
 * search_state, the comments for a chess server and the thinking line for an interface. The tests
 * of the line use LineOf and then Shown, in that order, because ShowVariation writes the moves
 * from the position that LineOf puts into root_block. The others hand ServerCommentary a ready
 * record and set up no board. Spaces count in the strings compared, so a change of column or
 * padding fails here.
 */
#include "search/report.h"

#include <gtest/gtest.h>

#include "common/game_state.h"
#include "common/output.h"
#include "common/override.h"
#include "common/settings.h"
#include "search/settings.h"
#include "search/state.h"
#include "support/searching.h"

namespace {

Centiseconds StoppedClock() { return 500; }

class Display : public testing::Test {
 protected:
  // The clock is replaced before the start time is read from it, so the elapsed time is 500 - 500
  // and the lines show 0.00. The depth of 5 is the "5" that they begin with.
  void SetUp() override {
    ClockCentiseconds = StoppedClock;
    search_state.search_clock_start = ClockCentiseconds();
    display_settings.display_mask = kShowVariation | kShowChanges | kShowMoveNumbers;
    // With -1 the lines are shown although no search has counted any nodes.
    search_settings.output_node_threshold = -1;
    search_state.deepening_depth = 5;
  }

  // The line of these moves from the board, which becomes the root block's position.
  static Variation LineOf(const Board& board, const std::vector<std::string>& moves) {
    StartGameFrom(board);
    root_block.ply_state[1] = root_block.ply_state[0];
    game_state.own_side = game_state.wtm = board.side;
    Variation line;
    Board position = board;
    for (const std::string& text : moves) {
      // Each text is read in the position that the moves before it have reached, so the board has
      // to advance with the line. The moves start at index 1, the root's ply.
      line.moves[++line.pathl] = MoveOf(position, text);
      position = AfterMove(position, line.moves[line.pathl]);
    }
    // The length is one more than the number of moves: e5, Nf3 and Nc6 fill 1 to 3 and leave pathl
    // at 4.
    ++line.pathl;
    return line;
  }

  static std::string Shown(Comment kind, int value, const Variation& line) {
    testing::internal::CaptureStdout();
    ShowVariation(root_block, kind, value, line);
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(Display, NumbersTheMovesFromTheRoot) {
  const Board board = BoardOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  const Variation line = LineOf(board, {"e5", "Nf3", "Nc6"});
  // Black is to move, so the first number is followed by dots, and White's reply takes the next
  // one: 12. ... e5 13. Nf3.
  game_state.full_move_number = 12;
  Shown(Comment::kIteration, 0, line);
  EXPECT_EQ(search_state.commentary_text, " 12. ... e5 13. Nf3 Nc6 tb=0          ");

  display_settings.display_mask = kShowVariation;
  Shown(Comment::kIteration, 0, line);
  EXPECT_EQ(search_state.commentary_text, " e5 Nf3 Nc6 tb=0          ");
}

TEST_F(Display, MarksWhereTheLineEnded) {
  Variation line = LineOf(BoardOf(kStartFen), {"e4"});
  display_settings.display_mask = kShowVariation;
  // A hash hit leaves a mark behind the tb count. A tablebase hit, further down, leaves none, and
  // only the count taken from root_block changes, from 0 to 7.
  line.end_kind = LineEnd::kHashHit;
  Shown(Comment::kIteration, 0, line);
  EXPECT_EQ(search_state.commentary_text, " e4 tb=0           <HT>           ");
  line.end_kind = LineEnd::kTablebaseHit;
  root_block.counters.tablebase_hit_count = 7;
  Shown(Comment::kIteration, 0, line);
  EXPECT_EQ(search_state.commentary_text, " e4 tb=7          ");
}

TEST_F(Display, WrapsALongLineUnderItself) {
  const Variation line =
      LineOf(BoardOf(kStartFen), {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7",
                                  "Re1", "b5", "Bb3", "d6"});
  // Depth, time and score fill the first 36 columns, so the continuation rows start right under
  // the "1." of the first move.
  const std::string indent(36, ' ');
  EXPECT_EQ(Shown(Comment::kIteration, 31, line),
            "                5->   0.00   0.31   1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4\n" + indent +
                "Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n" + indent + "tb=0          \n");
  // Only the header and the first moves are compared: a new best move has blanks in place of the
  // arrow, and its columns stay where they were.
  EXPECT_EQ(Shown(Comment::kNewBest, 31, line).substr(0, 50),
            "                5     0.00   0.31   1. e4 e5 2. Nf");
  // A line that only its padding would take past the width stays one line, within the width.
  const Variation short_line = LineOf(BoardOf(kStartFen), {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"});
  // One of the ten spaces of padding gives way: 36 columns of header, 29 of moves, 5 for " tb=0"
  // and 9 spaces make 79.
  EXPECT_EQ(Shown(Comment::kIteration, 31, short_line),
            "                5->   0.00   0.31   1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 tb=0" +
                std::string(9, ' ') + "\n");
}

TEST_F(Display, ShowsNothingBeforeTheSearchHasGoneFarEnough) {
  const Variation line = LineOf(BoardOf(kStartFen), {"e4"});
  search_settings.output_node_threshold = 1000;
  const Override level(per_game.commentary_level, 5);
  EXPECT_EQ(Shown(Comment::kIteration, 0, line), "");
  EXPECT_EQ(search_state.commentary_text,
            " 1. e4 tb=0          ");  // kept for the commentary all the same
}

// The record holds side, depth, centiseconds, value, nodes, tablebase hits and text. 10000 nodes
// in 100 centiseconds give 10K/s and 1.00. The value is the mover's, but the comment gives White's
// view: 31 for Black becomes -0.31, and the bound turns from > to <. For a mate the value is a
// number of moves, negative for the side that is mated.
TEST_F(Display, CommentsForTheServerAsMuchAsAsked) {
  const struct {
    const char* name;
    Comment kind;
    int level;  // commentary_level
    std::uint64_t nodes;
    Side side;
    int value;
    const char* text;
  } kCases[] = {
      {"an iteration, too early", Comment::kIteration, 5, 4000, kWhite, 31, ""},
      {"an iteration", Comment::kIteration, 5, 10000, kWhite, 31,
       "kibitz d5-> 10K/s 1.00 +0.31  1. e4 \n"},
      {"an iteration, asked for less", Comment::kIteration, 4, 10000, kWhite, 31, ""},
      {"a new best move", Comment::kNewBest, 6, 10000, kWhite, 31,
       "kibitz d5+ 10K/s 1.00 >(+0.31)  1. e4 <re-searching>\n"},
      {"a new best move for Black", Comment::kNewBest, 6, 10000, kBlack, 31,
       "kibitz d5+ 10K/s 1.00 <(-0.31)  1. e4 <re-searching>\n"},
      {"a move", Comment::kMove, 3, 10, kWhite, 31,
       "kibitz ply=5; eval=+0.31; nps=10; time=1.00; egtb=0\nkibitz  1. e4\n"},
      {"a move, asked for less", Comment::kMove, 2, 10, kWhite, 31,
       "kibitz ply=5; eval=+0.31; nps=10; time=1.00; egtb=0\n"},
      {"a mate to come", Comment::kMateIn, 1, 0, kWhite, 3, "kibitz mate in 3 moves.\n\n"},
      {"a mate to suffer", Comment::kMateIn, 1, 0, kWhite, -2, "kibitz mated in 2 moves.\n\n"},
      {"a book move", Comment::kBookMove, 4, 0, kWhite, 0, "kibitz  1. e4\n"},
  };
  for (const auto& test : kCases) {
    const Override level(per_game.commentary_level, test.level);
    testing::internal::CaptureStdout();
    ServerCommentary(test.kind, {test.side, 5, 100, test.value, test.nodes, 0, " 1. e4"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), test.text) << test.name;
  }
}

// The whisper flag is added to the level and leaves the level's own meaning intact, so the
// iteration is still reported at 5. A channel number other than 0 turns the comment into a tell,
// with the title, if there is one, in brackets.
TEST_F(Display, AddressesTheCommentWhereItIsWanted) {
  const struct {
    int level, channel;
    const char* title;
    const char* prefix;
  } kCases[] = {
      {5, 0, "", "kibitz d5"},
      {5 + kCommentaryWhisper, 0, "", "whisper d5"},
      {5, 7, "", "tell 7 d5"},
      {5, 7, "fun", "tell 7 (fun)  d5"},
  };
  for (const auto& [level, channel, title, prefix] : kCases) {
    const Override commentary(per_game.commentary_level, level);
    const Override number(per_game.channel_number, channel);
    const Override name(search_settings.channel_title, std::string(title));
    testing::internal::CaptureStdout();
    ServerCommentary(Comment::kIteration, {kWhite, 5, 100, 0, 10000, 0, " 1. e4"});
    EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with(prefix)) << prefix;
  }
}

// Level 0 keeps the server comments out, so what is captured is the posted line alone. Its score
// is White's view too, in hundredths without a point: 31 for Black is -31. The words "book moves"
// are cut from the text, and a mate announcement is not posted.
TEST_F(Display, PostsTheThinkingLineForAnInterface) {
  const Override post(search_settings.post_enabled, true);
  const Override quiet(per_game.commentary_level, 0);
  const struct {
    Comment kind;
    Side side;
    const char* text;
    const char* line;
  } kCases[] = {
      {Comment::kIteration, kWhite, " 1. e4", "\t 5     31     100   4000  1. e4\n"},
      {Comment::kNewBest, kBlack, " 1. e4", "\t 5    -31     100   4000  1. e4\n"},
      {Comment::kBookMove, kWhite, "book moves e4 d4", "\t 5     31     100   4000  e4 d4\n"},
      {Comment::kMateIn, kWhite, " 1. e4", ""},
  };
  for (const auto& [kind, side, text, line] : kCases) {
    testing::internal::CaptureStdout();
    ServerCommentary(kind, {side, 5, 100, 31, 4000, 0, text});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), line) << text;
  }
  // Posting is still on, and the same iteration gave a line above; the kind of the running search
  // alone silences it.
  const Override guessing(running_search, Running(SearchKind::kGuess));
  testing::internal::CaptureStdout();
  ServerCommentary(Comment::kIteration, {kWhite, 5, 100, 31, 4000, 0, " 1. e4"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
