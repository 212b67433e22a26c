/*
 * Runs EPD command lines through RunGlue inside the test process and checks whether each one
 * succeeds, what it prints, which files it writes and what engine state it leaves. The fixture
 * starts the EPD code and a game from the standard position before a test, and the words then work
 * on shared globals such as the game board, the display settings and the search limits. A known
 * word that fails closes its output with its own fault line, and many expectations are built on
 * that. Some tests chain words, so that the file written by one is read by the next: analysis
 * first, then scoring, then the search for cooks.
 */
#include <gmock/gmock.h>

#include "board/game.h"
#include "common/game_state.h"
#include "common/history.h"
#include "common/input.h"
#include "common/settings.h"
#include "common/text.h"
#include "records/epd/glue_support.h"
#include "records/epd/words.h"
#include "search/hash_tables.h"
#include "search/settings.h"
#include "support/chess.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// GoogleTest builds a new fixture object for every test, so the temporary folder is new each time,
// while the game and the settings are globals that outlive the object.
class EPDWords : public testing::Test {
 protected:
  void SetUp() override {
    // The startup text is captured so that it does not mix with the test's own output. Startup
    // comes before a word is run, and the game is set after it.
    CaptureOutput(EGStartup);
    StartGameFrom(StandardBoard());
  }
  // A game-history file, as the engine keeps one for every game.
  void KeepGameFiles() {
    // The path has to be set before the files are opened, so that they are made in the temporary
    // folder. Tests call this only when they need a game file, because one of them first checks
    // what happens without it.
    file_paths.logpath = folder_.Path();
    OpenGameFiles();
  }
  std::string Path(const std::string& name) { return folder_.Path(name); }
  TempDir folder_;
};

// One title for each word, in alphabetical order. Each begins with the seven letters of its word,
// which the help test cuts off to get the command. The text is compared exactly, so the two blanks
// after some colons matter.
constexpr const char* kTitles[] = {
    "epdapgn: Append the game to a PGN file",
    "epdbfix: Fix an EPD file for import into Bookup",
    "epdcert: Try to display a certain evaluation",
    "epdcics: Slave to an Internet Chess Server",
    "epdcomm: Slave to the Duplex referee program",
    "epddpgn: Display the game using PGN",
    "epddsml: Display SAN move list",
    "epddstr: Display the PGN Seven Tag Roster",
    "epddtpv: Display a PGN tag pair value",
    "epdenum: Enumerate positions in an EPD file",
    "epdhelp: Display available epdglue commands",
    "epdlink: Slave to the Argus moderator program",
    "epdlpgn: Load the game from a PGN file",
    "epdlrec: Load a selected EPD record from a file",
    "epdmore: Display detailed help for a given command",
    "epdnoop: No operation",
    "epdpfdn:  Process file: data normalization",
    "epdpfdr:  Process file: data repair",
    "epdpfga:  Process file: general analysis",
    "epdpflc:  Process file: locate cooks",
    "epdpfop:  Process file: operation purge",
    "epdscor:  Score EPD analysis file",
    "epdshow:  Show EPD four fields for the current position",
    "epdspgn: Save the game to a PGN file",
    "epdstpv: Set a PGN tag pair value",
    "epdtest:  Developer testing",
};

TEST_F(EPDWords, AreTwentySixEachWithItsLongHelp) {
  for (const std::string title : kTitles) {
    const std::string word = title.substr(0, 7);
    // Blanks before the word and text after it must not keep it from being recognised.
    EXPECT_TRUE(EGIsGlueCommand("  " + word + "  whatever follows")) << word;
    const auto [done, text] = RunGlue("epdmore " + word);
    EXPECT_TRUE(done) << word;
    EXPECT_THAT(text, StartsWith(title + "\n\n")) << word;
    // The title's own newline and the blank line after it are taken off, so a text with 10
    // newlines counts as 8 lines of help.
    const int lines = CountCharacter(text, '\n') - 2;
    EXPECT_TRUE(lines >= 2 && lines <= 20) << word << " has " << lines << " lines";
  }
  // These are near misses: nothing at all, the common prefix alone, a word with one letter too
  // many, a word in capitals, and a word that is not the first on its line.
  for (const char* line : {"", "epd", "epdhelpx", "EPDHELP", "help epdhelp"}) {
    EXPECT_FALSE(EGIsGlueCommand(line)) << line;
  }
  EXPECT_THAT(RunGlue("epdmore epdstpv").output, HasSubstr("Underscore characters"));
  EXPECT_THAT(RunGlue("epdmore epdcomm").output, HasSubstr("\".pc1\""));
  for (const char* word : {"epdcomm", "epdcics"}) {
    EXPECT_THAT(RunGlue(std::string("epdmore ") + word).output,
                HasSubstr("the host program Veskar"))
        << word;
  }
}

TEST_F(EPDWords, HelpListsTheWordsTenAtATimeAtEachKeyPress) {
  // The input is supplied before the word runs, because the listing reads its key presses from
  // standard input when it pauses.
  FeedStandardInput("\n\n\nsd 5\n");
  const auto [done, text] = RunGlue("epdhelp");
  EXPECT_TRUE(done);
  const std::string heading = "Available EPD glue command list\n-------------------------------\n";
  const std::string pause = "\nPress <return> for more command help\n\n";
  EXPECT_THAT(text, StartsWith(heading + "epdapgn: Append PGN game to <file>\n"));
  // With ten words to a page, epdenum is the tenth and epdpflc the twentieth, so the pauses fall
  // after them and the last page holds the remaining six. Each new page repeats the heading.
  EXPECT_THAT(text, HasSubstr("epdenum: Enumerate to <depth> from <file1> to <file2>\n" + pause +
                              heading + "epdhelp: Display EPD glue command descriptions\n"));
  EXPECT_THAT(text, HasSubstr("epdpflc: Locate mating cooks in result <file>\n" + pause + heading +
                              "epdpfop: "));
  // Neither the heading nor the pause text has a colon, so 26 colons mean one entry for each word.
  // A description that contained a colon would upset this count.
  EXPECT_EQ(CountCharacter(text, ':'), 26);
  // The key presses were blank lines; the command typed after them is still there.
  std::string line;
  EXPECT_EQ(WaitInputLine(line), InputResult::kLine);
  EXPECT_EQ(line, "sd 5");
}

TEST_F(EPDWords, CountTheirParametersAndEndAFailureWithTheFaultLine) {
  const struct {
    const char* line;
    bool done;
    // The whole output, not a part of it. A word with a fixed number of parameters checks that
    // number first: \"epdtest now\" complains of the parameter, and plain \"epdtest\" gets past
    // that check. A line whose word is unknown has no word to name, so epdfoo ends with a general
    // fault instead of FaultLine.
    std::string output;
  } kCases[] = {
      {"epdnoop", true, ""},
      {"epdnoop with any words", true, ""},
      {"epdcert 1 2 3", true, ""},
      {"epdtest", false, "This command is not yet implemented.\n" + FaultLine("epdtest")},
      {"epdtest now", false, "This command takes no parameters.\n" + FaultLine("epdtest")},
      {"epdcics host 5000", false, "This command is not yet implemented.\n" + FaultLine("epdcics")},
      {"epdlink host", false, "This command takes two parameters\n" + FaultLine("epdlink")},
      {"epdlpgn game.pgn", false, "This command is not yet implemented.\n" + FaultLine("epdlpgn")},
      {"epdcomm", false, "This command takes one parameter.\n" + FaultLine("epdcomm")},
      {"epdenum 3 in", false, "This command takes three parameters\n" + FaultLine("epdenum")},
      {"epdhelp me", false, "This command takes no parameters.\n" + FaultLine("epdhelp")},
      {"epdmore epdfoo", false, "Unknown command: epdfoo\n" + FaultLine("epdmore")},
      {"epdfoo", false, "EG fault: can't locate valid EG command\n"},
      {"epddtpv Colour", false,
       "Unknown tag name; available tag names are:\n   Event\n   Site\n   Date\n   Round\n"
       "   White\n   Black\n   Result\n" +
           FaultLine("epddtpv")},
  };
  for (const auto& [line, done, output] : kCases) {
    const GlueRun run = RunGlue(line);
    EXPECT_EQ(run.done, done) << line;
    EXPECT_EQ(run.output, output) << line;
  }
}

TEST_F(EPDWords, ShowTheGamePositionForTheSideToMove) {
  EXPECT_EQ(RunGlue("epdshow").output, std::string(kStartFen) + "\n");
  // The moves come in character order, in which capitals precede small letters, so the 4 knight
  // moves stand before the 16 pawn moves.
  EXPECT_EQ(RunGlue("epddsml").output,
            "There are 20 moves available.\n"
            " Na3 Nc3 Nf3 Nh3 a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4\n");
  PlayGameMove(MoveOf(GameBoard(), "e4"));
  // The en passant field stays \"-\" after the double step of the pawn; no black pawn stands on d4
  // or f4 to capture it.
  EXPECT_EQ(RunGlue("epdshow").output, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n");
  EXPECT_THAT(RunGlue("epddsml").output, HasSubstr(" Na6 Nc6 Nf6 Nh6 a5 a6 "));

  const struct {
    const char* fen;
    // The first position is mate and the next two are stalemate, and all three give the same
    // answer. In the last, White's king covers a7 and b7, which leaves only Kb8 and tests the
    // singular wording.
    std::string output;
  } kCases[] = {
      {"7k/6Q1/6K1/8/8/8/8/8 b - -", "No moves are available.\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - -", "No moves are available.\n"},
      {"k7/2Q5/1K6/8/8/8/8/8 b - -", "No moves are available.\n"},
      {"k7/8/1K6/8/8/8/8/7R b - -", "There is 1 move available.\n Kb8\n"},
  };
  for (const auto& [fen, output] : kCases) {
    StartGameFrom(BoardOf(fen));
    EXPECT_EQ(RunGlue("epddsml").output, output) << fen;
  }
  // Long lists are broken before the 80th column.
  StartGameFrom(BoardOf("1QQQQQQ1/8/8/8/8/8/8/k1K5 w - -"));
  const std::string text = RunGlue("epddsml").output;
  EXPECT_THAT(text, StartsWith("There are "));
  // Here at is the start of a line and end its newline, so end - at is the length without the
  // newline and may be 79 at most. The loop stops when no newline is left.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LT(end - at, 80u) << text;
  }
}

TEST_F(EPDWords, LoadARecordWithItsSideToMove) {
  folder_.Write("two.epd", std::string(kStartFen) +
                               " id first;\n"
                               "4k3/8/8/8/8/8/4P3/4K3 b - - hmvc 7; fmvn 40;\n"
                               "8/8/8/8/8/8/8/8 w - -\n"
                               "not a record\n");
  const std::string file = Path("two.epd");
  EXPECT_TRUE(RunGlue("epdlrec " + file + " 2").done);
  // The side to move must come from the record, since the game before it had White to move. The
  // hmvc operation fills the fifty-move count in the same way.
  EXPECT_EQ(game_state.wtm, kBlack);
  EXPECT_EQ(FenText(GameBoard()), "4k3/8/8/8/8/8/4P3/4K3 b - -");
  EXPECT_EQ(GameBoard().state.fifty_move_count, 7);
  EXPECT_EQ(RunGlue("epdshow").output, "4k3/8/8/8/8/8/4P3/4K3 b - -\n");

  // What fails changes nothing.
  const struct {
    // The file has four lines, so 5 is the first number past its end. The number of twenty nines
    // is too large for a 64-bit integer, yet it is still reported as a missing line with its
    // digits as typed, not as something that is no number.
    std::string line, message;
  } kFailures[] = {
      {"epdlrec " + file + " 5", " has no line 5\n"},
      {"epdlrec " + file + " 0", "The line number must be 1 or more\n"},
      {"epdlrec " + file + " two", "The line number must be a number, not \"two\"\n"},
      {"epdlrec " + file + " 1x", "The line number must be a number, not \"1x\"\n"},
      {"epdlrec " + file + " 99999999999999999999", " has no line 99999999999999999999\n"},
      {"epdlrec " + file + " 3", "Illegal position: 8/8/8/8/8/8/8/8 w - -\n"},
      {"epdlrec " + file + " 4", "Line 4 of " + file + " is not a valid EPD record\n"},
      {"epdlrec " + Path("none.epd") + " 1", ""},
  };
  for (const auto& [line, message] : kFailures) {
    const GlueRun run = RunGlue(line);
    EXPECT_FALSE(run.done) << line;
    EXPECT_THAT(run.output, testing::EndsWith(message + FaultLine("epdlrec"))) << line;
    // An ending with the fault line alone would also match output with more text before it, so a
    // case with no message is compared in full.
    if (message.empty()) {
      EXPECT_EQ(run.output, FaultLine("epdlrec")) << line;
    }
    // The failures run one after another on the same game, so the position of record 2 must
    // survive each of them.
    EXPECT_EQ(FenText(GameBoard()), "4k3/8/8/8/8/8/4P3/4K3 b - -") << line;
  }
}

TEST_F(EPDWords, SetAndShowTheRosterTags) {
  // A parameter ends at a blank, so a value of several words is typed with underscores, which are
  // stored as blanks: Grand_Prix is shown as Grand Prix.
  EXPECT_TRUE(RunGlue("epdstpv Event Grand_Prix").done);
  EXPECT_TRUE(RunGlue("epdstpv Result 1-0").done);
  EXPECT_EQ(RunGlue("epddtpv Event").output, "[Event \"Grand Prix\"]\n");
  // Tags nobody set read as a saved game writes them.
  EXPECT_EQ(RunGlue("epddtpv Site").output, "[Site \"?\"]\n");
  EXPECT_EQ(RunGlue("epddstr").output,
            "[Event \"Grand Prix\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n"
            "[White \"?\"]\n[Black \"?\"]\n[Result \"1-0\"]\n");
  // Only the seven roster tags can be set, and Opening is not one of them.
  EXPECT_FALSE(RunGlue("epdstpv Opening Sicilian").done);
}

TEST_F(EPDWords, WriteTheGameAsItStandsFromItsSetUpPosition) {
  // This has to run before KeepGameFiles, since the case is that of a game without its file.
  EXPECT_EQ(RunGlue("epddpgn").output, FaultLine("epddpgn"));  // no game file yet
  KeepGameFiles();
  StartGameFrom(BoardOf("4k3/8/8/8/8/8/4P3/4K3 b - -"));
  for (const char* move : {"Kd7", "e4", "Ke6"}) PlayGameMove(MoveOf(GameBoard(), move));
  // Ke6 is taken back: the game is replayed to the move before it, and its record stays behind.
  StartGameFrom(BoardOf("4k3/8/8/8/8/8/4P3/4K3 b - -"));
  // The replay brings the board back to the position after two moves while the game file still
  // holds three. Output that followed the file alone would show Ke6 as well.
  for (const char* move : {"Kd7", "e4"}) ReplayGameMove(MoveOf(GameBoard(), move));
  RunGlue("epdstpv White Some_One");

  // The FEN tag adds the counters \"0 1\" to the four fields of the position. Black moves first,
  // so Kd7 is numbered \"1...\" and White's e4 already belongs to move 2.
  const std::string pgn =
      "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"Some One\"]\n"
      "[Black \"?\"]\n[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n"
      "\n1... Kd7 2. e4 *\n\n";
  EXPECT_EQ(RunGlue("epddpgn").output, pgn);
  EXPECT_TRUE(RunGlue("epdspgn " + Path("game.pgn")).done);
  EXPECT_EQ(folder_.Read("game.pgn"), pgn);
  // Saving leaves one copy and appending adds a second behind it. The empty line that closes each
  // game keeps the two apart.
  EXPECT_TRUE(RunGlue("epdapgn " + Path("game.pgn")).done);
  EXPECT_EQ(folder_.Read("game.pgn"), pgn + pgn);

  // The standard start needs no FEN, and a game file that failed keeps nothing back.
  StartGameFrom(StandardBoard());
  // With the start text empty, the expected output goes from the Result tag straight to the moves,
  // without SetUp and FEN.
  game_state.start_position_text.clear();
  // Nine half-moves, so the text ends on White's fifth move with no reply after it.
  for (const char* move : {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O"}) {
    PlayGameMove(MoveOf(GameBoard(), move));
  }
  EXPECT_TRUE(RunGlue("epdapgn " + Path("game.pgn")).done);
  EXPECT_THAT(RunGlue("epddpgn").output,
              HasSubstr("[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O *\n"));
  if (const auto report = PgnExtractReport(Path("game.pgn"))) {
    // The file holds three games by now: one saved and two appended. These checks are made only
    // when PgnExtractReport returns a report.
    EXPECT_THAT(*report, HasSubstr(PgnExtractVerdict(3)));
    EXPECT_THAT(*report, Not(HasSubstr("Failed")));
  }
  // On Linux /dev/full can be opened but every write to it fails for lack of space, so this
  // reaches the write error and not the failure to open.
  EXPECT_EQ(RunGlue("epdspgn /dev/full").output, "Can't write /dev/full\n" + FaultLine("epdspgn"));
  // A file that cannot be opened is left to the fault line.
  EXPECT_EQ(RunGlue("epdapgn " + Path("no/such/game.pgn")).output, FaultLine("epdapgn"));
  EXPECT_EQ(RunGlue("epdspgn " + Path("no/such/game.pgn")).output, FaultLine("epdspgn"));
}

TEST_F(EPDWords, AnalyseASuiteThenScoreItAndLookForCooks) {
  // Both settings are globals outside the fixture, so the two tests that search set them for
  // themselves. A fixed depth gives the later checks a known acd.
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 4;
  // The blank line is not counted, so the start position is record 3. Its old \"pv a3\" equals its
  // bm, and would make the record look solved if the analysis did not replace it.
  folder_.Write("suite.epd",
                "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"mate in one\";\n"
                "4k3/8/8/8/8/8/1q6/R3K3 b Q - bm Qxa1+; pm Kd7; id \"black wins a rook\";\n"
                "\n" +
                    std::string(kStartFen) + " bm a3; pv a3; id \"not the engine's move\";\n");
  const auto [done, text] = RunGlue("epdpfga " + Path("suite.epd") + " " + Path("analysed.epd"));
  EXPECT_TRUE(done) << text;
  EXPECT_THAT(text, HasSubstr("PFGA: EPD record: 1   ID: mate in one\n"));
  EXPECT_THAT(text, HasSubstr("PFGA: EPD record: 3   ID: not the engine's move\n"));
  const std::string analysed = folder_.Read("analysed.epd");
  EXPECT_THAT(analysed,
              HasSubstr("6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"mate in one\"; acd "));
  EXPECT_THAT(analysed, HasSubstr("; acs 1; ce 32766; pv Ra8#;\n"));
  // The search was Black's: its line begins with Black's move, and the old pm is gone.
  EXPECT_THAT(analysed, HasSubstr("id \"black wins a rook\"; acd 4; acn "));
  EXPECT_THAT(analysed, HasSubstr("; pv Qxa1+ "));
  EXPECT_THAT(analysed, Not(HasSubstr("pm Kd7")));
  // One line for each record, with none for the blank line.
  EXPECT_EQ(CountCharacter(analysed, '\n'), 3);
  // Record 2 has Black to move and record 3 White, so the side follows the record read last.
  EXPECT_EQ(game_state.wtm, kWhite);  // the last record's side
  EXPECT_FALSE(search_settings.ponder_enabled);

  const std::string score = RunGlue("epdscor " + Path("analysed.epd")).output;
  EXPECT_THAT(score, StartsWith("total: 3\ntotal acd: "));
  EXPECT_THAT(score, HasSubstr("total acs: 3   mean total acs: 1.00\n"));
  // Ra8# and Qxa1+ match their bm, and the engine's line for record 3 does not begin with a3. That
  // makes 2 of 3, or 66.67 percent, and the one unsolved record has the fixed depth of 4 as its
  // acd.
  EXPECT_THAT(score, HasSubstr("solve: 2   solve percent: 66.67\n"));
  EXPECT_THAT(score,
              HasSubstr("unsol: 1   unsol percent: 33.33\nunsol acd: 4   mean unsol acd: 4.00\n"));

  // Only a mate whose line does not begin with a best move is a cook.
  folder_.Write("cooks.epd",
                "6k1/5ppp/8/8/8/8/8/RR4K1 w - - bm Ra8#; ce 32766; pv Rb8#; id \"cooked\";\n"
                "6k1/5ppp/8/8/8/8/8/RR4K1 w - - bm Ra8#; ce 32766; pv Ra8#;\n"
                "6k1/5ppp/8/8/8/8/8/RR4K1 w - - bm Ra8#; ce 30719; pv Rb8#;\n"
                "6k1/5ppp/8/8/8/8/8/RR4K1 w - - ce 32766; pv Rb8#;\n"
                "6k1/5ppp/8/8/8/8/8/RR4K1 w - - bm Ra8#; ce 32000; pv Rb8#;\n");
  // Record 2 plays its bm, 30719 in record 3 is too low for a mate score, and record 4 has no bm
  // to differ from. Record 5 shows that 32000 still counts as mate, and that the ID part is left
  // out when there is no id.
  EXPECT_EQ(RunGlue("epdpflc " + Path("cooks.epd")).output,
            "PFLC: record 1:   cook: Rb8#   ID: cooked\nPFLC: record 5:   cook: Rb8#\n");
  EXPECT_TRUE(RunGlue("epdpflc " + Path("analysed.epd")).done);
  // The only mate in this file begins with its bm Ra8#, so nothing is printed, and finding no cook
  // still counts as success.
  EXPECT_EQ(RunGlue("epdpflc " + Path("analysed.epd")).output, "");
}

TEST(EPDScore, CountsMatesInWholeMoves) {
  const struct {
    int search, ce;
  } kCases[] = {{250, 250},     {-32702, -32702}, {32766, 32766},   {32765, 32766},  {32764, 32764},
                {32703, 32704}, {-32766, -32765}, {-32767, -32767}, {-32765, -32765}};
  // Mate scores for the side to move come out even and those against it odd, with a shift of one
  // where needed: 32765 becomes 32766 and 32764 stays, while -32766 becomes -32765. Scores such as
  // 250 and -32702 lie outside the mate range and pass unchanged.
  for (const auto& [search, ce] : kCases) EXPECT_EQ(EGEpdScore(search), ce) << search;
}

TEST_F(EPDWords, FileWordsFailOnBadRecordsKeepingWhatWentBefore) {
  display_settings.batch_mode = true;
  search_limits.fixed_search_depth = 1;
  const std::string good = std::string(kStartFen) + " id good;\n";
  // The second record stops after the castling field, so it lacks the en passant field and cannot
  // be parsed.
  folder_.Write("bad.epd", good + "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n");
  // This record has its four fields, but Black is to move while the rook on a1 already attacks the
  // king on h1. It therefore passes the parser and fails as a position, with another message.
  folder_.Write("illegal.epd", good + "k7/8/8/8/8/8/8/r6K b - - id \"not White's move\";\n");
  folder_.Write("good.epd", good);
  const std::string in = " " + Path("bad.epd") + " ", out = Path("out.epd");
  const struct {
    std::string line, message;
  } kCases[] = {
      {"epdpfga" + in + out, "Record 2 of " + Path("bad.epd") + " is not a valid EPD record\n"},
      {"epdpfga " + Path("illegal.epd") + " " + out,
       "Record 2 of " + Path("illegal.epd") + " is not a legal position\n"},
      {"epdbfix" + in + out, "is not a valid EPD record\n"},
      {"epdpfdn" + in + out, "is not a valid EPD record\n"},
      {"epdpfdr" + in + out, "is not a valid EPD record\n"},
      {"epdpfop id" + in + out, "is not a valid EPD record\n"},
      {"epdenum 1" + in + out, "is not a valid EPD record\n"},
      {"epdenum 1 " + Path("illegal.epd") + " " + out, "Illegal position: k7/8/8/8/8/8/8/r6K b"},
      {"epdenum deep" + in + out, "The depth must be a number from 0 to 10\n"},
      {"epdscor" + in, "is not a valid EPD record\n"},
      {"epdpflc" + in, "is not a valid EPD record\n"},
      {"epdpfga " + Path("good.epd") + " " + Path("good.epd"), "it is the file being read\n"},
      {"epdbfix " + Path("good.epd") + " " + Path("good.epd"), "it is the file being read\n"},
      {"epdpfdn " + Path("good.epd") + " /dev/full", "Can't write /dev/full\n"},
      {"epdpfga " + Path("none.epd") + " " + out,
       "Can't open " + Path("none.epd") + " for reading\n"},
  };
  for (const auto& [line, message] : kCases) {
    const GlueRun run = RunGlue(line);
    EXPECT_FALSE(run.done) << line;
    const std::string word = line.substr(0, 7);
    EXPECT_THAT(run.output, HasSubstr(message)) << line;
    // A message that ends in a newline must stand directly before the fault line. One without it
    // is only the beginning of a longer line, so just the fault line is checked at the end. Every
    // case needs a message, because back() may not be called on an empty string.
    EXPECT_THAT(run.output, testing::EndsWith(message.back() == '\n' ? message + FaultLine(word)
                                                                     : FaultLine(word)))
        << line;
  }
  // The refusal to write over the input has to come before the output is opened, since opening for
  // writing would already empty the file.
  EXPECT_EQ(folder_.Read("good.epd"), good);
  // Many cases above wrote to the same out.epd, so the analysis runs once more to make the content
  // its own. Record 2 fails again, and the finished record 1 must remain.
  EXPECT_TRUE(RunGlue("epdpfga " + Path("bad.epd") + " " + out).output.size() > 0);
  EXPECT_THAT(folder_.Read("out.epd"), StartsWith(std::string(kStartFen) + " id good; acd 1; "));

  folder_.Write("fixed.epd", std::string(kStartFen) + " id x; pv e4 e5; bm e4; ce 12;\n");
  EXPECT_TRUE(RunGlue("epdbfix " + Path("fixed.epd") + " " + out).done);
  // Of the four operations only ce and pv are left, with ce first although the input had it last.
  EXPECT_EQ(folder_.Read("out.epd"), std::string(kStartFen) + " ce 12; pv e4 e5;\n");
}

}  // namespace
