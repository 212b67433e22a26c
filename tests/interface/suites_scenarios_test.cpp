// Test suites as other tools and editors write them, through the real program: every record that
// the file holds is set up, searched and judged.
#include <gmock/gmock.h>

#include "common/output.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// White mates in one here: the rook goes from a1 to a8, and Black's king on g8 is shut in by its
// own pawns on f7, g7 and h7. The text stops after the four position fields, with no blank at the
// end.
constexpr const char* kMate = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";

// Nothing is put between position and operations, so the caller gives the separator, a blank or a
// tab, and the line end.
std::string Record(const std::string& operations) { return std::string(kMate) + operations; }

TEST(SuiteScenarios, EveryRecordOfAnEpdFileIsSearched) {
  const struct {
    const char* form;
    std::string content;
    // With two records this is the name of the second, so the file must be read past the first.
    const char* name;  // shown in the banner
    // Records in the content, blank lines not counted.
    int positions;
  } kCases[] = {
      {"a name holding the word title", Record(" bm Ra8#; id \"mate title\";\n"), "mate title", 1},
      {"a name beginning with it", Record(" bm Ra8#; id \"Subtitle test 1\";\n"), "Subtitle test 1",
       1},
      {"a byte-order mark", "\xEF\xBB\xBF" + Record(" bm Ra8#; id \"marked\";\n"), "marked", 1},
      {"tabs between the fields and operations",
       "6k1/5ppp/8/8/8/8/5PPP/R5K1\tw\t-\t-\tbm\tRa8#;\tid\t\"tabbed\";\n", "tabbed", 1},
      {"a tab before the first operation", Record("\tbm Ra8#; id \"tab\";\n"), "tab", 1},
      {"line ends of another system",
       Record(" bm Ra8#; id \"crlf\";\r\n") + Record(" bm Ra8#; id \"crlf 2\";\r\n") + "\r\n",
       "crlf 2", 2},
      {"blank lines and trailing blanks",
       "\n" + Record(" bm Ra8#; id \"spaced\";  \t \n") + "\n   \n", "spaced", 1},
      {"the move counters as operations", Record(" hmvc 0; fmvn 40; bm Ra8#; id \"counted\";\n"),
       "counted", 1},
      {"several operations", Record(" acd 5; bm Ra8#; ce 32766; id \"ops\"; c0 \"mate\";\n"), "ops",
       1},
      {"a name before the test", Record(" id \"first\"; bm Ra8#;\n"), "first", 1},
      {"a name holding a semicolon and a bm", Record(" bm Ra8#; id \"x; bm Rb1 y\";\n"),
       "x; bm Rb1 y", 1},
      {"no final newline", Record(" bm Ra8#; id \"unended\";"), "unended", 1},
  };
  for (const auto& [form, content, name, positions] : kCases) {
    const TempDir folder;
    folder.Write("suite.epd", content);
    const std::string output = RunProgram(folder, "sd 3\ntest suite.epd\nquit\n");
    // The blank after the name matters: a name cut short, as "x" from "x; bm Rb1 y", does not
    // match.
    EXPECT_THAT(output, HasSubstr(std::string("! ") + name + " ")) << form << "\n" << output;
    EXPECT_THAT(output, HasSubstr("solution 1. Ra8#")) << form;
    // Both numbers are the record count: two records must give (2/2), so one skipped or judged
    // wrong fails the case.
    EXPECT_THAT(output, HasSubstr(Format("solution correct (%d/%d)", positions, positions)))
        << form << "\n"
        << output;
    // A blank line taken for a record would have neither operation.
    EXPECT_THAT(output, Not(HasSubstr("Error am/bm field missing"))) << form;
  }
}

TEST(SuiteScenarios, ACommandFileBeginsWithItsTitle) {
  const std::string commands =
      std::string("title mate in one\r\nsetboard ") + kMate + "\r\nsolution Ra8#\r\nend\r\n";
  // With the mark in front, "title" is no longer at the file's first byte, yet the title must
  // still be found.
  for (const std::string& content : {commands, "\xEF\xBB\xBF" + commands}) {
    const TempDir folder;
    folder.Write("suite", content);
    const std::string output = RunProgram(folder, "sd 3\ntest suite\nquit\n");
    EXPECT_THAT(output, HasSubstr("! mate in one ")) << output;
    EXPECT_THAT(output, HasSubstr("solution correct (1/1)")) << output;
  }
}

}  // namespace
