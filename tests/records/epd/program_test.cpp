// The EPD words as a user meets them: typed at the program's console.
#include <gmock/gmock.h>

#include "common/text.h"
#include "records/epd/glue_support.h"
#include "records/epd/referee.h"
#include "support/program.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

// One program runs all the lines in order, and later lines build on earlier ones: epddtpv shows
// the tag that epdstpv set, with its underscore turned into a blank, and epdscor, epdpflc and
// epdbfix read the analysed.epd that epdpfga wrote. Two prompts in a row are the sign of a word
// that printed nothing.
TEST(EPDProgram, AnswersAllTwentySixWordsWithTheirHelp) {
  const TempDir folder;
  folder.Write("suite.epd",
               "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"mate in one\";\n"
               "4k3/8/8/8/8/8/1q6/R3K3 b Q - bm Qxa1+; id \"black wins a rook\";\n");
  // To depth 3 the first position counts 8902 and the second 97862, which add up to the 106764
  // that epdenum must print.
  folder.Write("perft.epd",
               std::string(kStartFen) + " id start;\n" + kKiwipete + " id kiwipete;\n");
  const struct {
    std::string line, output;
  } kCases[] = {
      {"epdnoop now", "White(1): White(1): "},
      {"epdcert", "White(1): White(1): "},
      {"epdcics host 5000", "This command is not yet implemented.\n" + FaultLine("epdcics")},
      {"epdlink host 5000", "This command is not yet implemented.\n" + FaultLine("epdlink")},
      {"epdlpgn game.pgn", "This command is not yet implemented.\n" + FaultLine("epdlpgn")},
      {"epdtest", "This command is not yet implemented.\n" + FaultLine("epdtest")},
      {"epdhelp\n\n\n", "<value>\nepdtest: EPD glue developer testing\nWhite(1): "},
      {"epdmore epdpfga", "epdpfga:  Process file: general analysis\n\n"},
      {"epdshow", std::string(kStartFen) + "\n"},
      {"epddsml", "There are 20 moves available.\n Na3 Nc3 Nf3 Nh3 a3 a4 "},
      {"epdstpv Event Club_Match", "White(1): White(1): "},
      {"epddtpv Event", "[Event \"Club Match\"]\n"},
      {"epddstr", "[Event \"Club Match\"]\n[Site \"?\"]\n"},
      {"epdenum 3 perft.epd counted.epd", "Enumeration to depth 3 totals 106764\n"},
      {"epdpfdn suite.epd normal.epd", "White(1): White(1): "},
      {"epdpfdr suite.epd repaired.epd", "White(1): White(1): "},
      {"epdpfop id suite.epd purged.epd", "White(1): White(1): "},
      {"sd 4", "search depth set to 4.\n"},
      {"epdpfga suite.epd analysed.epd", "PFGA: EPD record: 2   ID: black wins a rook\n"},
      {"epdscor analysed.epd", "total: 2\n"},
      {"epdpflc analysed.epd", "Black(1): Black(1): "},
      {"epdbfix analysed.epd book.epd", "Black(1): Black(1): "},
      {"epdlrec suite.epd 2", "Black(1): Black(1): "},
      {"epdshow", "4k3/8/8/8/8/8/1q6/R3K3 b Q -\n"},
      {"epddpgn", "[FEN \"4k3/8/8/8/8/8/1q6/R3K3 b Q - 0 1\"]\n\n*\n"},
      {"epdspgn game.pgn", "Black(1): Black(1): "},
      {"epdapgn game.pgn", "Black(1): Black(1): "},
      {"epdcomm nothing",
       "Duplex slave mode begin\nDuplex slave mode end\n" + FaultLine("epdcomm")},
  };
  // Each of these words also has a line of its own among the cases, so a new word belongs in both
  // lists.
  constexpr const char* kWords[] = {
      "epdapgn", "epdbfix", "epdcert", "epdcics", "epdcomm", "epddpgn", "epddsml",
      "epddstr", "epddtpv", "epdenum", "epdhelp", "epdlink", "epdlpgn", "epdlrec",
      "epdmore", "epdnoop", "epdpfdn", "epdpfdr", "epdpfga", "epdpflc", "epdpfop",
      "epdscor", "epdshow", "epdspgn", "epdstpv", "epdtest"};
  std::string input;
  for (const auto& [line, output] : kCases) input += line + "\n";
  // These requests come after the cases, when a record with black to move is loaded. That is why
  // the pattern below expects the long help right behind a Black(1) prompt; a case that changed
  // the side to move at the end would break it.
  for (const char* word : kWords) input += std::string("epdmore ") + word + "\n";
  const std::string output = RunProgram(folder, input + "quit\n");
  for (const auto& [line, expected] : kCases) EXPECT_THAT(output, HasSubstr(expected)) << line;
  for (const char* word : kWords) {
    // The line of the list, and the title of the long help.
    EXPECT_THAT(output, HasSubstr("\n" + std::string(word) + ": ")) << word;
    EXPECT_THAT(output, testing::ContainsRegex("Black\\(1\\): " + std::string(word) + ": +[A-Z]"))
        << word;
  }
  EXPECT_THAT(folder.Read("counted.epd"), HasSubstr(" id kiwipete; acd 3; acn 97862;\n"));
  EXPECT_THAT(folder.Read("normal.epd"), HasSubstr("R5K1 w - - bm Ra8#; id \"mate in one\";\n"));
  EXPECT_THAT(folder.Read("purged.epd"), HasSubstr("R5K1 w - - bm Ra8#;\n"));
  EXPECT_THAT(folder.Read("analysed.epd"), HasSubstr("; ce 32766; pv Ra8#;\n"));
  // The console case looks for the second record's progress line; the first record's is looked for
  // in the log.
  EXPECT_THAT(folder.Read("log.001"), HasSubstr("PFGA: EPD record: 1   ID: mate in one\n"));
  // The book record keeps the ce and pv of the analysis and drops the bm and id.
  EXPECT_THAT(folder.Read("book.epd"), HasSubstr("R5K1 w - - ce 32766; pv Ra8#;\n"));
  // The game starts from a set-up position, so it has the seven roster tags plus SetUp and FEN,
  // nine in all. epdspgn writes it once and epdapgn adds it again, which makes 18; overwriting
  // would leave 9.
  EXPECT_EQ(CountCharacter(folder.Read("game.pgn"), '['), 18);
}

TEST(EPDProgram, LoadsARecordAndPlaysOnFromItsSideToMove) {
  const TempDir folder;
  folder.Write("one.epd", "4k3/8/8/8/8/8/4P3/4K3 b - - id one;\n");
  const std::string output = RunProgram(
      folder, "sd 2\nepdlrec one.epd 1\nepddsml\nKd7\nepddpgn\nepdspgn game.pgn\nquit\n");
  EXPECT_THAT(output, HasSubstr("There are 5 moves available.\n Kd7 Kd8 Ke7 Kf7 Kf8\n"));
  // The game starts with black's move, so it is numbered "1...". The text stops after "2. "
  // because the engine picks the reply, which the test cannot know.
  EXPECT_THAT(output, HasSubstr("[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1... Kd7 2. "));
  if (const auto report = PgnExtractReport(folder.Path("game.pgn"))) {
    EXPECT_THAT(*report, HasSubstr(PgnExtractVerdict(1))) << *report;
  }
}

TEST(EPDProgram, WritesTheGameWithoutTheMovesTakenBack) {
  const TempDir folder;
  const std::string output = RunProgram(folder, "sd 1\ne4\nd4\nremove\nepddpgn\nquit\n");
  // Each typed move gets a reply from the engine, and remove takes back both d4 and its reply, so
  // one full move is left. The reply is matched by letters and digits alone, which is enough
  // because black's first move after e4 can neither give check nor castle.
  EXPECT_THAT(output, testing::ContainsRegex("\\[Result \"\\*\"\\]\n\n1\\. e4 [A-Za-z1-8]+ \\*\n"));
  EXPECT_THAT(output, Not(HasSubstr("2. d4")));
}

TEST(EPDProgram, TwoProgramsPlayAWholeGameUnderAReferee) {
  // Locals are destroyed in reverse order: the referee's ends close first, then the programs go,
  // and the folders they work in go last.
  const TempDir pipes;
  BySide<std::unique_ptr<TempDir>> folders;
  BySide<std::unique_ptr<Program>> engines;
  BySide<std::unique_ptr<RefereeEnd>> ends;
  for (const Side side : {kWhite, kBlack}) {
    const std::string base = pipes.Path(SideName(side));
    MakeLinkPipes(pipes, SideName(side));
    // Each program works in a folder of its own, so the pipes in the shared folder are named to it
    // by their full path.
    folders[side] = std::make_unique<TempDir>();
    engines[side] = std::make_unique<Program>(*folders[side]);
    // The command must be sent before the referee's end is opened, since that opening waits for
    // the engine to open its side.
    engines[side]->Send("sd 2\nepdcomm " + base);
    ends[side] = std::make_unique<RefereeEnd>(pipes, SideName(side));
  }
  const RefereeGame game = PlayRefereeGame({ends[kBlack].get(), ends[kWhite].get()}, "Programs");
  ASSERT_EQ(game.fault, "");
  std::vector<std::string> records;
  for (const Side side : {kWhite, kBlack}) {
    Program& engine = *engines[side];
    engine.WaitFor("Duplex slave mode end\n");
    // Sent after the link has ended, so the answer shows both that the console reads commands
    // again and that it kept the game's final position.
    engine.Send("epdshow");
    engine.WaitFor(FenText(game.final_board) + "\n");
    engine.Send("quit");
    engine.Finish();
    EXPECT_EQ(engine.ExitStatus(), 0);
    const std::string games = folders[side]->Path(Format("c%05hd.pgn", short(engine.Pid())));
    records.push_back(ReadFile(games));
    EXPECT_THAT(records.back(), EndsWith(" " + game.result + "\n\n"));
    if (const auto report = PgnExtractReport(games)) {
      EXPECT_THAT(*report, HasSubstr(PgnExtractVerdict(1))) << *report << records.back();
      EXPECT_THAT(*report, Not(HasSubstr("Failed"))) << *report;
    }
  }
  // The tags come from the referee and the moves are shared, so both engines must write the same
  // text.
  EXPECT_EQ(records[0], records[1]);
}

// In the last case the referee hangs up while a reply is due, so the engine may write to a pipe
// without a reader. By default SIGPIPE would end the program there; the exit status of 0 at the
// end rules that out.
TEST(EPDProgram, ARefereeThatFailsLeavesAWorkingConsole) {
  const struct {
    const char* what;
    std::vector<std::string> records;  // then the referee hangs up
  } kCases[] = {
      {"sends rubbish", {"rubbish"}},
      {"dies", {}},
      {"dies before the reply",
       {std::string(kStartFen) + " refcom reset;", std::string(kStartFen) + " refcom respond;"}},
  };
  for (const auto& [what, records] : kCases) {
    const TempDir folder;
    MakeLinkPipes(folder, "link");
    Program engine(folder);
    engine.Send("sd 3\nepdcomm link");
    RefereeEnd end(folder, "link");
    // Reading the sign-on first makes sure that the link is up before the referee misbehaves.
    EXPECT_EQ(end.Receive(), std::string(kStartFen) + " refreq sign_on;") << what;
    for (const std::string& record : records) end.Send(record);
    end.HangUp();
    engine.WaitFor("Duplex slave mode end\n" + FaultLine("epdcomm"));
    engine.Send("epdnoop\ne4");
    // This prompt needs White's first move to have been made, so seeing it shows that play goes on
    // after the fault.
    engine.WaitFor("Black(1): ");
    engine.Send("quit");
    engine.Finish();
    EXPECT_EQ(engine.ExitStatus(), 0) << what;
  }
}

}  // namespace
