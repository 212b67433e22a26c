// Numbers as people type them, through the real program: every command that takes one reads the
// whole word, and a word that is no number, has anything after its digits or does not fit is
// refused with a word and changes nothing. What the interfaces send keeps working as they send it.
#include <gmock/gmock.h>

#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The part that the refusals of malformed words have in common. Numbers out of range and table
// sizes have wordings of their own, so a row with this text also fixes which check refused the
// word. Rows for accepted input use it as the text that must be absent.
constexpr const char* kNoNumber = "is not a number";

// One run of the program and what its output must and must not contain. The last two members may
// be left out, for rows where the answer itself is proof enough.
struct TypedCase {
  // May hold several lines, separated by newlines. "mt 2\nmt abc" first sets a value other than
  // the default, so that the later line can show that the refusal kept it.
  const char* lines;       // typed in one state
  // An empty text is found in any output, so a row with "" here checks something only through its
  // other members.
  const char* said;        // what must be said
  const char* not_said;    // what the change would have said, or "" when nothing need be absent
  const char* then = "";   // a later line that shows the setting
  // Looked for in the whole output and not just in the answer to `then`, so it should be a text
  // that the earlier lines do not print themselves.
  const char* shown = "";  // what that line must still show
};

// Runs each case in a program of its own, so a setting changed by one row cannot reach the next.
// Only the folder is shared.
void RunCases(const TempDir& folder, const std::vector<TypedCase>& cases) {
  for (const TypedCase& c : cases) {
    // When `then` is empty this sends an empty line before "quit", which ends the program.
    const std::string input = std::string(c.lines) + "\n" + c.then + "\nquit\n";
    const std::string output = RunProgram(folder, input);
    EXPECT_THAT(output, HasSubstr(c.said)) << c.lines << "\n" << output;
    // The guard is needed because every output contains the empty text, so Not(HasSubstr(""))
    // would always fail.
    if (*c.not_said) {
      EXPECT_THAT(output, Not(HasSubstr(c.not_said))) << c.lines << "\n" << output;
    }
    if (*c.shown) {
      EXPECT_THAT(output, HasSubstr(c.shown)) << c.lines << "\n" << output;
    }
  }
}

// Whether a fraction is a number depends on the command: "sd 2.5" is refused, while "st 0.5" and a
// level increment of 1.5 are taken. A number with too many digits for any integer type is still a
// number, so "sd" answers it with its range. Clock times have their own refusal, "illegal
// character in time", and may be minutes or minutes:seconds: 5 gives 300 seconds and 2:30 gives
// 150. "usage 80" is accepted but cut down to 50 percent.
TEST(TypedNumbersScenarios, ClockAndLimitCommandsTakeOnlyWholeNumbers) {
  // The control that a new program starts with. The level and time rows look for it after a
  // refusal because their first words are often good: "level 40 5 0x" must not set 40 moves before
  // it finds the bad increment.
  constexpr const char* kDefaultControl = "60 moves/30 minutes 0 seconds primary time control";
  const TempDir folder;
  RunCases(folder,
           {
               {"sd abc", kNoNumber, "search depth set to"},
               {"sd 60abc", kNoNumber, "search depth set to"},
               {"sd 2.5", kNoNumber, "search depth set to"},
               {"sd 99999999999", "the search depth must be from 0 to", "search depth set to"},
               {"sd 99999999999999999999999", "the search depth must be from 0 to",
                "search depth set to"},
               {"sd 12", "search depth set to 12.", ""},
               {"sd +5", "search depth set to 5.", ""},
               {"depth 7x", kNoNumber, "search depth set to"},
               {"st 0.5", "search time set to 0.50.", ""},
               {"st 1.15", "search time set to 1.15.", ""},
               {"st 30", "search time set to 30.00.", ""},
               {"st 0.5s", kNoNumber, "search time set to"},
               {"st 1e3", kNoNumber, "search time set to"},
               {"sn 5000x", kNoNumber, "search nodes set to"},
               {"sn 5000", "search nodes set to 5000.", ""},
               {"level abc 5 0", kNoNumber, "game/", "info", kDefaultControl},
               {"level 40 5 0x", kNoNumber, "40 moves", "info", kDefaultControl},
               {"level 40 5 1.5x", kNoNumber, "40 moves", "info", kDefaultControl},
               {"level 40 5 1.5", "increment 1.50 seconds.", kNoNumber},
               {"level 40 5x 0", "illegal character in time", "40 moves", "info", kDefaultControl},
               {"level 40 5 0", "40 moves/300 seconds primary time control", ""},
               {"level 0 2:30 12", " game/150 seconds primary time control", ""},
               {"level 0 0:10 0", " game/10 seconds primary time control", ""},
               {"time 40 120x", kNoNumber, "40 moves", "info", kDefaultControl},
               {"time 40 120 sd 30 5x", kNoNumber, "40 moves", "info", kDefaultControl},
               {"time 40 120 sd 30 2.5", "increment 2.50 seconds.", kNoNumber},
               {"time 40 120\ntime 5x", kNoNumber, "60 moves", "", ""},
               {"time 40 120\ntime 40 120 x", kNoNumber, "", "info",
                "40 moves/120 minutes 0 seconds primary time control"},
               {"settc 40 5x 40 5", "illegal character in time", "time remaining:"},
               {"settc 40x 5 40 5", kNoNumber, "time remaining:"},
               {"timeleft 10 x", kNoNumber, ""},
               {"operator 5x", "illegal character in time", "reserving"},
               {"operator 5", "reserving 5 seconds per move", ""},
               {"surplus 3x", kNoNumber, "time surplus set"},
               {"timebook 100x 10", kNoNumber, "ERROR, factor"},
               {"timebook 600 10", "ERROR, factor must be >= 0 and <= 500", ""},
               {"timebook 99999999999999999999 10", "ERROR, factor must be >= 0 and <= 500", ""},
               {"usage 8x", kNoNumber, "time usage up front"},
               {"usage 80", "time usage up front set to 50 percent", ""},
           });
}

// The forbidden texts are mostly what a reader that stops at the first bad character would lead
// to: "mt abc" read as 0 would disable the threads, and "cores 1x" read as 1 would set one thread.
// In the analysis row the prompt is the proof: after e4 it is Black(1), and it must still be so
// once "back 1x" is refused.
TEST(TypedNumbersScenarios, TableThreadAndPlaySettingsTakeOnlyWholeNumbers) {
  const TempDir folder;
  RunCases(
      folder,
      {
          {"mt 2\nmt abc", kNoNumber, "parallel threads disabled", "info",
           "number of threads =          2"},
          {"mt 2\ncores 1x", kNoNumber, "max threads set to 1", "info",
           "number of threads =          2"},
          {"hash 64x", "is no size that this engine can use", "", "info",
           "hash table memory =         8M"},
          {"hash 16M", "hash table memory = 16M bytes", ""},
          {"hashp 1Mx", "is no size that this engine can use", "pawn hash table memory = 1M"},
          {"phash 1Mx", "is no size that this engine can use", "hash path table memory"},
          {"cache 1x", "is no size that this engine can use", "EGTB cache memory ="},
          {"adaptive 100K 1M 2M 64K 128Kx", "is no size that this engine can use", "adaptive"},
          {"smpgroup 3x", kNoNumber, "maximum thread group size"},
          {"smpnice x", kNoNumber, "SMP"},
          {"smproot 1x", kNoNumber, "SMP"},
          {"smpsn 1x", kNoNumber, "minimum nodes before a split"},
          {"noise 1x", kNoNumber, "noise level set"},
          {"skill 50x", kNoNumber, "skill level set"},
          {"trace 2x", kNoNumber, "trace="},
          {"linelength 80x", kNoNumber, ""},
          {"perft 2x", kNoNumber, "total moves"},
          {"perft 2", "total moves=400", ""},
          {"memory 64x", kNoNumber, "hash table memory"},
          {"kibitz x", kNoNumber, ""},
          {"whisper x", kNoNumber, ""},
          {"kibitz 99999999999999999999", "the level must be from", ""},
          {"whisper 99999999999999999999", "the level must be from", ""},
          {"channel 5x", kNoNumber, ""},
          {"rating 2500 x", kNoNumber, ""},
          {"resign 5x", kNoNumber, "resign after"},
          {"mn 5x", kNoNumber, "move number set"},
          {"mn 5", "move number set to 5", ""},
          {"learn x", kNoNumber, "book learning"},
          {"personality 11 9x 110", kNoNumber, ""},
          {"bookw freq 0.5x", kNoNumber, "", "info", "book frequency (freq)..............1.00"},
          {"bookw freq 0.5", "", "", "info", "book frequency (freq)..............0.50"},
          {"bookw freq 999999999999999999999999999999999999999", "is too large a weight", "",
           "info", "book frequency (freq)..............1.00"},
          {"book random x", kNoNumber, "choose from book moves"},
          {"book width 3x", kNoNumber, "choose from"},
          {"book trigger x", kNoNumber, "at least"},
          {"wild 7x", "sorry, only wild7 implemented", ""},
          {"sd 1\nanalyze\ne4\nback 1x\nexit", kNoNumber, "", "", "analyze.Black(1): exit"},
      });
  // Run apart from the table because the path is put together at run time, while TypedCase holds
  // plain character pointers. The tbpath line has to come first, so that egtb has tables to work
  // with.
  const std::string tables =
      RunProgram(folder, "tbpath " + DataPath("tables/plain") + "\negtb\negtb 3x\nquit\n");
  EXPECT_THAT(tables, HasSubstr(kNoNumber)) << tables;
}

// The rows with nothing in `said` are lines that an interface sends and that need no answer; they
// pass as long as no refusal is printed. "protover 2x" has a message of its own, and a ping
// without a number gets the usage, not a pong.
TEST(TypedNumbersScenarios, InterfaceCommandsKeepTheirForms) {
  const TempDir folder;
  RunCases(folder,
           {
               {"xboard\nprotover 2", "feature done=1", ""},
               {"xboard\nprotover 2x", "bogus xboard protocol version", "feature done=1"},
               {"xboard\nping 7", "pong 7", ""},
               {"xboard\nping 7x", kNoNumber, "pong"},
               {"xboard\nping", "usage:  ping <number>", "pong"},
               // as the interface sends a fraction of a second given for the increment
               {"xboard\nprotover 2\ndisplay general\nlevel 0 0:30 0.5",
                " game/30 seconds primary time control\nincrement 0.50 seconds.", kNoNumber},
               {"xboard\ntime 1234\notim 1234", "", kNoNumber},
               {"xboard\ntime 12x", kNoNumber, ""},
               {"xboard\notim 12x", kNoNumber, ""},
               {"xboard\nmemory 64\ncores 4", "", kNoNumber},
           });
}

// Book creation reads its limits before it makes anything: a book is never made, nor an old one
// replaced, from a word that is no limit.
TEST(TypedNumbersScenarios, BookCreationRefusesLimitsThatAreNoNumbers) {
  const TempDir folder;
  // The game is a good one, so a refusal in the cases below is due to the limits and not to the
  // input.
  folder.Write("ok.pgn", "[Event \"x\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n");
  const struct {
    // The words after the file are maxply, minplay and the win/lose percentage. The words before
    // the bad one are valid, so each limit is reached and tested in turn.
    const char* line;
    const char* said;
  } kCases[] = {
      {"new.bin create ok.pgn abc", kNoNumber},
      {"new.bin create ok.pgn 60abc", kNoNumber},
      {"new.bin create ok.pgn 0", "maxply must be from 1 to"},
      {"new.bin create ok.pgn -5", "maxply must be from 1 to"},
      {"new.bin create ok.pgn 99999999999", "maxply must be from 1 to"},
      {"new.bin create ok.pgn 60 abc", kNoNumber},
      {"new.bin create ok.pgn 60 -1", "minplay must be from 0 to"},
      {"new.bin create ok.pgn 60 1 5x", "the win/lose % must be a number"},
  };
  for (const auto& [line, said] : kCases) {
    const std::string output = RunProgram(folder, std::string(line) + "\nquit\n");
    EXPECT_THAT(output, HasSubstr(said)) << line << "\n" << output;
    EXPECT_THAT(output, HasSubstr("usage:  <binfile> create <pgn-filename> ")) << line;
    EXPECT_THAT(output, Not(HasSubstr("empty input PGN file"))) << line;
    // The folder is shared by the cases, so a book made by one of them would also fail those after
    // it.
    EXPECT_FALSE(folder.Has("new.bin")) << line;
  }
  // The same command with good limits does make the book, which shows that the refusals above came
  // from the words alone.
  const std::string made = RunProgram(folder, "new.bin create ok.pgn 60 0 50.5\nquit\n");
  // Moves are counted for each side: e4, e5, Nf3 and Nc6 are 4.
  EXPECT_THAT(made, HasSubstr("parsed 4 moves (1 games)")) << made;
  EXPECT_THAT(made, HasSubstr("moves (win/lose=50.5%)")) << made;
  // The percentage as the usage names it.
  const std::string percent = RunProgram(folder, "new.bin create ok.pgn 60 0 50%\nquit\n");
  // A percent sign is the one thing allowed after the digits here; "5x" is refused above. The
  // answer has one decimal, so 50 appears as 50.0.
  EXPECT_THAT(percent, HasSubstr("moves (win/lose=50.0%)")) << percent;
}

TEST(TypedNumbersScenarios, AnnotationRefusesArgumentsThatAreNoNumbers) {
  const TempDir folder;
  folder.Write("g.pgn", "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n");
  // Each line spoils one argument and keeps those before it valid: the end of the move range, its
  // start, the margin, the time and the last number.
  for (const char* line :
       {"annotate g.pgn w 1-x 1 0.01", "annotate g.pgn w x 1 0.01", "annotate g.pgn w 1 1x 0.01",
        "annotate g.pgn w 1 1 0.01s", "annotate g.pgn w 1 1 0.01 2x"}) {
    const std::string output = RunProgram(folder, std::string(line) + "\nquit\n");
    // Just the common start of the message is required, as the wording may differ from one
    // argument to another.
    EXPECT_THAT(output, HasSubstr("ERROR.")) << line << "\n" << output;
    // The annotated game goes to the input's name with .vrd added. No such file may be left behind
    // by a refused command.
    EXPECT_FALSE(folder.Has("g.pgn.vrd")) << line;
  }
  // A range may be left open at its end, so "2-" is good where "1-x" is not. The margin of 1 and
  // the time of 0.01 differ, so the text found below can only be the time.
  RunProgram(folder, "annotate g.pgn w 2- 1 0.01\nquit\n");
  EXPECT_THAT(folder.Read("g.pgn.vrd"), HasSubstr("{search time limit is 0.01}"));
  // The hundredths as typed, though the nearest double to 0.29 lies below it.
  RunProgram(folder, "annotate g.pgn w 2- 0.29 0.29\nquit\n");
  // That double times 100 is 28.999999999999996, which cut to a whole number would give 0.28.
  EXPECT_THAT(folder.Read("g.pgn.vrd"), HasSubstr("{search time limit is 0.29}"));
  // The margin was typed as 0.29 too and must keep its hundredths in the same way.
  EXPECT_THAT(folder.Read("g.pgn.vrd"), HasSubstr("margin of +0.29 pawns"));
}

}  // namespace
