#include <gmock/gmock.h>

#include <random>

#include "board/fen.h"
#include "board/game.h"
#include "records/epd/kit/current.h"
#include "records/epd/kit/files.h"
#include "records/epd/kit/game.h"
#include "records/epd/kit/record.h"
#include "support/chess.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;

TEST(EPDRecord, ReadsAndWritesRecordsAsTheyStand) {
  const char* kRecords[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 bm e5 d5; id \"open\";",
      "4k3/8/8/8/8/8/8/4K3 b - - c0 \"a comment; with a semicolon\"; noop;",
      "4k3/8/8/8/8/8/8/4K3 w - - ptp Event \"Grand Prix\" Site \"?\"; ce -32765;",
      // Well formed, though no game could reach it.
      "8/8/8/8/8/8/8/8 w KQkq - id \"no kings\";",
  };
  for (const char* text : kRecords) {
    const std::optional<EPDRecord> record = EPDDecodeText(text);
    ASSERT_TRUE(record) << text;
    EXPECT_EQ(EPDEncode(*record), text);
  }
  const EPDRecord quoted = *EPDDecodeText("4k3/8/8/8/8/8/8/4K3 w - - id \"a; b  c\";");
  EXPECT_EQ(EPDFirstOperand(quoted, "id"), "a; b  c");
}

// Many files leave out the ';' of a record's last operation; the line's end ends it then.
TEST(EPDRecord, EndsTheLastOperationAtTheEndOfTheLine) {
  const std::pair<const char*, const char*> kRecords[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - bm Kd2", "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;"},
      {"4k3/8/8/8/8/8/8/4K3 w - - bm Kd2 Ke2; id \"x; y\"",
       "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2 Ke2; id \"x; y\";"},
      {"4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;  ", "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;"},
  };
  for (const auto& [text, encoded] : kRecords) {
    const std::optional<EPDRecord> record = EPDDecodeText(text);
    ASSERT_TRUE(record) << text;
    EXPECT_EQ(EPDEncode(*record), encoded);
  }
}

TEST(EPDRecord, RefusesWhatIsNoRecord) {
  const char* kTexts[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",            // seven ranks
      "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // nine on a rank
      "rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",   // seven on a rank
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",   // no piece
      "4k3/8/8/8/8/8/8/4K3 x - -",                              // no side
      "4k3/8/8/8/8/8/8/4K3 w KK -",                             // a right twice
      "4k3/8/8/8/8/8/8/4K3 w - e4",                             // not a passed square
      "4k3/8/8/8/8/8/8/4K3 w -",                                // three fields
      "4k3/8/8/8/8/8/8/4K3 w - - id \"open;",                   // no closing quote
      "4k3/8/8/8/8/8/8/4K3 w - - id \"a\"b;",                   // text after a quote
      "4k3/8/8/8/8/8/8/4K3 w - - id a\"b;",                     // quote in a word
      "4k3/8/8/8/8/8/8/4K3 w - - 1bm Kd2;",                     // opcode
      "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2; bm Ke2;",              // opcode twice
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1",                          // FEN clocks
  };
  for (const char* text : kTexts) EXPECT_FALSE(EPDDecodeText(text)) << text;
}

// The board's FEN reader and the kit's record reader read the same four fields by different rules:
// the board's sets up a game, so it reads past what it can use and refuses a position that cannot
// stand; the kit's keeps the fields as written, so it refuses any text out of form and takes any
// position. One reader for both must keep each column as it is.
TEST(EPDRecord, ReadsTheFourFieldsByOtherRulesThanTheBoard) {
  const struct {
    const char* fields;
    bool board_takes, kit_takes;
  } kCases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", true, true},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", true, true},
      {"4k3/8/8/8/8/8/8/4K3 white - -", true, false},  // the side's first letter
      {"4k3/8/8/8/8/8/8/4K w - -", true, false},       // a short rank
      {"4k3/8/8/8/8/8/8/4K2* w - -", true, false},     // '*' for an empty square
      {"4k3/8/8/8/8/8/8/4K3x w - -", true, false},     // stops at a letter of no piece
      {"r3k3/8/8/8/8/8/8/4K2R w KKq -", true, false},  // a right twice
      {"4k3/8/8/8/8/8/8/4K3 b - e3", false, true},     // no pawn passed over
      {"4k3/8/8/8/8/8/8/4K3 w K -", false, true},      // a right without its rook
      {"8/8/8/8/8/8/8/4K3 w - -", false, true},        // no black king
      {"4k3/4R3/8/8/8/8/8/4K3 w - -", false, true},    // the side not to move in check
      {"4k4/8/8/8/8/8/8/4K3 w - -", false, false},     // nine squares on a rank
      {"4k3/8/8/8/8/8/8/4K3 W - -", false, false},     // no side
      {"4k3/8/8/8/8/8/8/4K3 w x -", false, false},     // no castling
      {"4k3/8/8/8/8/8/8/4K3 w - e4", false, false},    // no square passed over
  };
  for (const auto& [fields, board_takes, kit_takes] : kCases) {
    EXPECT_EQ(ParseFen(fields, Report::kSilent).has_value(), board_takes) << fields;
    EXPECT_EQ(EPDDecodeText(fields).has_value(), kit_takes) << fields;
  }
}

TEST(EPDRecord, SurvivesAnyTextAndWritesWhatItReadsBack) {
  const std::string kSeeds[] = {
      std::string(kKiwipete) + " bm e5e6 Qxf7; id \"a; b\"; pv Qf3h5 g6;",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - c0 \"x\" y; ce 12;",
  };
  const std::string alphabet = "pnbrqkPNBRQK12345678/ -;\"wabcdefgh0e4xO+#=";
  std::mt19937 random(7);
  for (int trial = 0; trial < 20'000; ++trial) {
    std::string text = kSeeds[trial % 2];
    for (int change = 1 + trial % 3; change > 0; --change) {
      const std::size_t at = random() % text.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          text[at] = c;
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          text.erase(at, 1);
      }
    }
    const std::optional<EPDRecord> record = EPDDecodeText(text);
    if (!record) continue;
    EXPECT_EQ(EPDDecodeText(EPDEncode(*record)), record) << text;
    EPDLoadPosition(*record);
    for (const EPDMove& move : EPDGenerateMoves()) EXPECT_EQ(EPDSANToMove(move.san), move) << text;
  }
}

TEST(EPDCurrent, ListsLegalMovesInCanonicalSanAndReadsSloppyOnes) {
  EPDLoadPosition(*EPDDecodeText("4k3/8/8/8/8/8/8/R3K2R w KQ - hmvc 7; fmvn 30;"));
  EXPECT_EQ(EPDCurrentEnvironment().halfmove_clock, 7);
  EXPECT_EQ(EPDCurrentEnvironment().fullmove_number, 30);
  EPDGenerateMoves();
  const struct {
    const char *text, *san;
  } kCases[] = {
      {"O-O", "O-O"},  {"0-0-0", "O-O-O"}, {"e1g1", "O-O"}, {"Rh1h8", "Rh8+"},
      {"Ra8", "Ra8+"}, {"Rb1", "Rb1"},     {"Rab1", "Rb1"}, {"Rxh8", ""},
  };
  for (const auto& [text, san] : kCases) {
    const std::optional<EPDMove> move = EPDSANToMove(text);
    EXPECT_EQ(move ? EPDMoveToSAN(*move) : "", san) << text;
  }
  // A position that cannot stand has no moves, and reads no move.
  EPDLoadPosition(*EPDDecodeText("8/8/8/8/8/8/8/8 w - -"));
  EXPECT_FALSE(EPDPositionIsLegal());
  EXPECT_TRUE(EPDGenerateMoves().empty());
  EXPECT_FALSE(EPDSANToMove("e4"));
}

TEST(EPDCurrent, TakesBackWhatItPlayed) {
  EPDSetStartPosition();
  const std::string start = EPDCurrentText();
  ASSERT_TRUE(EPDExecuteUpdate(MoveOf(BoardOf(kStartFen), "e4")));
  EPDExecute(*EPDSANToMove("c5"));
  EXPECT_EQ(EPDCurrentText(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(EPDCurrentEnvironment().fullmove_number, 2);
  EXPECT_FALSE(EPDExecuteUpdate(MoveOf(BoardOf(kStartFen), "e4")));  // not a move of this position
  while (EPDTakeBack()) {
  }
  EXPECT_EQ(EPDCurrentText(), start);
}

TEST(EPDGame, WritesExportFormFromTheSetUpPosition) {
  EPDGame game;
  EPDSetTag(game, 0, "Club \"open\"");
  EPDSetTag(game, 6, "0-1");
  EPDLoadPosition(*EPDDecodeText("4k3/8/8/8/8/8/4P3/4K3 b - - fmvn 12;"));
  game.start_move_number = 12;
  for (const char* move : {"Kd7", "e4", "Ke6"}) {
    const EPDMove played = *EPDSANToMove(move);
    EPDGameAppendMove(game, *EPDCurrentBoard(), EPDMoveToSAN(played));
    EPDExecute(played);
  }
  EXPECT_EQ(EPDGamePGNText(game),
            "[Event \"Club \\\"open\\\"\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
            "[White \"?\"]\n[Black \"?\"]\n[Result \"0-1\"]\n[SetUp \"1\"]\n"
            "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 12\"]\n\n12... Kd7 13. e4 Ke6 0-1\n\n");

  // Long games break their lines at blanks, below 80 characters.
  EPDGame long_game;
  EPDSetStartPosition();
  for (int i = 0; i < 40; ++i) {
    const EPDMove played =
        *EPDSANToMove(i % 4 < 2 ? (i % 2 ? "Nc6" : "Nc3") : (i % 2 ? "Nb8" : "Nb1"));
    EPDGameAppendMove(long_game, *EPDCurrentBoard(), EPDMoveToSAN(played));
    EPDExecute(played);
  }
  const std::string text = EPDGamePGNText(long_game);
  EXPECT_THAT(text, Not(HasSubstr("FEN")));
  std::size_t longest = 0;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    longest = std::max(longest, end - at);
  }
  EXPECT_LE(longest, 79u);
  EXPECT_THAT(text, HasSubstr(" 7. Nc3 Nc6\n8. Nb1 Nb8 "));
}

TEST(EPDGame, TakesTagsFromAPtpOperation) {
  EPDGame game;
  EPDTagsFromOperations(game, *EPDDecodeText("4k3/8/8/8/8/8/8/4K3 w - - ptp Event \"Test match\" "
                                             "Round 3 Annotator Me Result 1/2-1/2;"));
  EXPECT_EQ(EPDRosterText(game),
            "[Event \"Test match\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"3\"]\n"
            "[White \"?\"]\n[Black \"?\"]\n[Result \"1/2-1/2\"]\n");
  EXPECT_EQ(game.result, kDrawnGame);
}

class EPDFiles : public testing::Test {
 protected:
  std::string Path(const std::string& name) { return folder_.Path(name); }
  void Write(const std::string& name, const std::string& text) { folder_.Write(name, text); }
  std::string Read(const std::string& name) { return folder_.Read(name); }
  TempDir folder_;
};

TEST_F(EPDFiles, NormaliseSortsOperationsAndWritesCanonicalSanAndIsStable) {
  Write("in.epd",
        "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 id \"start; a b\"; bm e2e4 "
        "Ng1f3; pv e2e4 d7d5 Ng1f3; am Nh3;\n"
        "\n"
        "4k3/8/8/8/8/8/8/R3K3 w Q - c1 x; bm Ra1a8; acd 3;\n"
        "8/8/8/8/8/8/8/8 w - - id nothing; bm e4;\n");
  ASSERT_TRUE(EPDFileNormalize(Path("in.epd"), Path("once.epd")));
  EXPECT_EQ(Read("once.epd"),
            "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq - am Nh3; bm e4 Nf3; id \"start; "
            "a b\"; pv e4 d5 Nf3;\n"
            "4k3/8/8/8/8/8/8/R3K3 w Q - acd 3; bm Ra8+; c1 x;\n"
            "8/8/8/8/8/8/8/8 w - - bm e4; id nothing;\n");
  ASSERT_TRUE(EPDFileNormalize(Path("once.epd"), Path("twice.epd")));
  EXPECT_EQ(Read("twice.epd"), Read("once.epd"));

  ASSERT_TRUE(EPDFileRepair(Path("in.epd"), Path("repaired.epd")));
  EXPECT_THAT(Read("repaired.epd"),
              HasSubstr("KQkq e6 id \"start; a b\"; bm e4 Nf3; pv e4 d5 Nf3; am Nh3;\n"));
  ASSERT_TRUE(EPDFilePurgeOpcode("bm", Path("once.epd"), Path("purged.epd")));
  EXPECT_EQ(Read("purged.epd"),
            "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq - am Nh3; id \"start; a b\"; "
            "pv e4 d5 Nf3;\n"
            "4k3/8/8/8/8/8/8/R3K3 w Q - acd 3; c1 x;\n"
            "8/8/8/8/8/8/8/8 w - - id nothing;\n");
}

TEST_F(EPDFiles, EnumerationGivesThePublishedCounts) {
  Write("perft.epd", std::string(kStartFen) + " id start;\n" + kKiwipete + " id kiwipete;\n" +
                         "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - id third;\n"
                         "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - id fourth;\n"
                         "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - id fifth;\n");
  EPDEnumStats stats;
  ASSERT_TRUE(EPDFileEnumerate(3, Path("perft.epd"), Path("counted.epd"), stats));
  EXPECT_EQ(stats.total, 8'902u + 97'862u + 2'812u + 9'467u + 62'379u);
  EXPECT_THAT(Read("counted.epd"), HasSubstr(" id kiwipete; acd 3; acn 97862;\n"));
  EXPECT_THAT(Read("counted.epd"), HasSubstr(" id start; acd 3; acn 8902;\n"));

  Write("bad.epd", "8/8/8/8/8/8/8/8 w - -\n");
  EXPECT_FALSE(EPDFileEnumerate(1, Path("bad.epd"), Path("out.epd"), stats));
  EXPECT_FALSE(EPDFileEnumerate(-1, Path("perft.epd"), Path("out.epd"), stats));
  EXPECT_FALSE(
      EPDFileEnumerate(kMaxEnumerationDepth + 1, Path("perft.epd"), Path("out.epd"), stats));
}

TEST_F(EPDFiles, ScoringComparesMovesNotTexts) {
  Write("results.epd",
        // pm decides over pv; e2e4 is the same move as e4.
        std::string(kStartFen) + " bm e4; pm e2e4; pv d4; acd 4; acn 1000; acs 2;\n" + kStartFen +
            " bm e4 d4; pv d4 d5; acd 6; acn 3000; acs 1;\n" + kStartFen +
            " am e4; pv e4; acd 2; acn 10;\n" +  // played the move to avoid
            kStartFen + " pv e4; acd 2;\n" +     // nothing to score against
            kStartFen + " bm e4; acd 2;\n");     // no analysis
  EPDScoreStats stats;
  ASSERT_TRUE(EPDFileScore(Path("results.epd"), stats));
  EXPECT_EQ(stats.total, 5);
  EXPECT_EQ(stats.solved, 2);
  EXPECT_EQ(stats.unsolved, 3);
  EXPECT_TRUE(stats.has_acd && stats.has_acn && stats.has_acs);
  EXPECT_EQ(stats.solved_acd, 10);
  EXPECT_EQ(stats.unsolved_acd, 6);
  EXPECT_EQ(stats.total_acn, 4010);
  EXPECT_EQ(stats.solved_acs, 3);
}

TEST_F(EPDFiles, FailWithoutHarmOnBadInputAndOutput) {
  const std::string good = std::string(kStartFen) + " bm e4;\n";
  Write("good.epd", good);
  Write("bad.epd", good + "this is no record\n" + good);
  EPDScoreStats score;
  EPDEnumStats count;
  EXPECT_FALSE(EPDFileNormalize(Path("missing.epd"), Path("out.epd")));
  EXPECT_FALSE(EPDFileScore(Path("bad.epd"), score));
  EXPECT_FALSE(EPDFileRepair(Path("good.epd"), Path("no/such/folder.epd")));
  EXPECT_FALSE(EPDFileRepair(Path("good.epd"), "/dev/full"));

  // What went before a bad record stays written.
  EXPECT_FALSE(EPDFileNormalize(Path("bad.epd"), Path("out.epd")));
  EXPECT_EQ(Read("out.epd"), good);

  // One file as both input and output, under any name, is refused and left as it was.
  EXPECT_FALSE(EPDFileNormalize(Path("good.epd"), Path("good.epd")));
  EXPECT_FALSE(EPDFilePurgeOpcode("bm", Path("good.epd"), Path("./good.epd")));
  EXPECT_FALSE(EPDFileEnumerate(1, Path("good.epd"), Path("good.epd"), count));
  EXPECT_EQ(Read("good.epd"), good);

  // A line too long for any record.
  Write("long.epd", std::string(kStartFen) + " id \"" + std::string(5000, 'x') + "\";\n");
  EXPECT_FALSE(EPDFileScore(Path("long.epd"), score));
}

}  // namespace
