/*
 * Runs the suite reader and the benchmark inside the test process and judges them by what they
 * print to standard output. SuiteOutput writes a suite into a scratch folder, runs it at a fixed
 * search depth and returns the captured text, which the tests search for verdicts and totals.
 * Search limits and book files are globals, so what one test sets stays set for whatever runs
 * after it in the same process.
 */
#include "interface/suites.h"

#include <gmock/gmock.h>

#include "book/files.h"
#include "common/settings.h"
#include "support/files.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Ra8 mates at once because Black's own pawns shut in the king on g8, so even a shallow search
// settles on it and the verdicts can be fixed in advance.
constexpr const char* kMateInOne = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -";

std::string SuiteOutput(const TempDir& folder, const std::string& content) {
  folder.Write("suite", content);
  search_limits.fixed_search_depth = 3;
  testing::internal::CaptureStdout();
  RunTestSuite(folder.Path("suite"));
  return testing::internal::GetCapturedStdout();
}

TEST(TestSuite, JudgesTheMoveThatTheEngineWouldPlay) {
  const TempDir folder;
  const std::string output =
      SuiteOutput(folder, std::string("title mate in one\n") + "setboard " + kMateInOne +
                              "\n"
                              "solution Ra8#!\n"
                              "solution Rb1?\n"
                              "solution Rb1 Rc1\n"
                              "end\n"
                              "solution Ra8\n");
  EXPECT_THAT(output, HasSubstr("! mate in one "));
  EXPECT_THAT(output, HasSubstr("solution correct (1/1)"));
  EXPECT_THAT(output, HasSubstr("solution correct (2/2)"));
  // Ra8 satisfies the first solution line and avoids the Rb1 that the second forbids, giving 1/1
  // and 2/2. The third accepts only Rb1 or Rc1, so the count stays at 2 of 3.
  EXPECT_THAT(output, HasSubstr("solution incorrect (2/3)"));
  // The solution after "end" would also be correct and would print (3/4) if it were read.
  EXPECT_THAT(output, Not(HasSubstr("(3/4)")));
  EXPECT_THAT(output, HasSubstr("total positions searched..........           3"));
}

TEST(TestSuite, ReadsAnEpdFileWhoseFirstLineHasNoTitle) {
  const TempDir folder;
  const std::string output = SuiteOutput(
      folder, std::string(kMateInOne) + " bm Rb1 Ra8#; id \"test.001\";\n" +
                  // The moves of the test end at its ';': Ra8 is named by another operation.
                  kMateInOne + " am Rb1; pm Ra8#; c0 \"none\";\n" + "title not native after all\n");
  EXPECT_THAT(output, HasSubstr("! test.001 "));
  EXPECT_THAT(output, HasSubstr("1. Rb1  2. Ra8#"));
  EXPECT_THAT(output, HasSubstr("solution correct (1/1)"));
  EXPECT_THAT(output, HasSubstr("solution correct (2/2)"));
  // The first line decides the form for the whole file, so a later line starting with "title" is
  // still read as EPD and reported for lacking am and bm.
  EXPECT_THAT(output, HasSubstr("Error am/bm field missing, input string follows\ntitle"));
}

TEST(TestSuite, OnlySetsUpPositionsFromAnEpdFile) {
  const TempDir folder;
  SuiteOutput(folder, "!touch " + folder.Path("made") + " bm e4;\n" + "savepos " +
                          folder.Path("saved") + " bm e4;\n");
  // Either file would exist if its line had been carried out as a command.
  EXPECT_FALSE(folder.Has("made"));
  EXPECT_FALSE(folder.Has("saved"));
}

// Neither form of test file lets a book answer for the search, then or later in the run.
TEST(TestSuite, ClosesTheBooksForTheRestOfTheRun) {
  const struct {
    const char* form;
    std::string content;
  } kCases[] = {
      {"native", std::string("title t\nsetboard ") + kMateInOne + "\nsolution Ra8#\nend\n"},
      {"EPD", std::string(kMateInOne) + " bm Ra8#;\n"},
  };
  for (const auto& [form, content] : kCases) {
    const TempDir folder;
    folder.Write("book.bin", "");
    folder.Write("books.bin", "");
    book_files.main_book_stream = OpenFile(folder.Path("book.bin"), "rb");
    book_files.start_book_stream = OpenFile(folder.Path("books.bin"), "rb");
    // This is a plain pointer into the stream that start_book_stream owns, so it has to be cleared
    // when that stream closes.
    book_files.first_book_stream = book_files.start_book_stream.get();
    // Without this check, a book that failed to open would pass for one that was closed.
    ASSERT_TRUE(book_files.main_book_stream && book_files.start_book_stream) << form;
    SuiteOutput(folder, content);
    EXPECT_FALSE(book_files.main_book_stream) << form;
    EXPECT_FALSE(book_files.start_book_stream) << form;
    EXPECT_EQ(book_files.first_book_stream, nullptr) << form;
  }
}

TEST(TestSuite, ReportsAMissingFile) {
  const TempDir folder;
  testing::internal::CaptureStdout();
  RunTestSuite(folder.Path("none"));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("does not exist."));
}

std::string TotalNodes(int depth_change) {
  testing::internal::CaptureStdout();
  RunBenchmark(depth_change);
  const std::string output = testing::internal::GetCapturedStdout();
  const std::size_t at = output.find("Total nodes: ");
  EXPECT_NE(at, std::string::npos) << output;
  return output.substr(at, output.find('\n', at) - at);
}

TEST(Benchmark, CountsTheSameNodesEveryTime) {
#if defined(__SANITIZE_THREAD__)
  // One thread searches here, so there is no race to find, and twice the benchmark takes longer
  // under the thread sanitizer than a test may.
  GTEST_SKIP() << "a single-threaded benchmark, too slow under the thread sanitizer";
#endif
  const std::string first = TotalNodes(-3);
  // The second run starts from whatever state the first left behind, so equal counts also show
  // that nothing carried over alters the search.
  EXPECT_EQ(TotalNodes(-3), first);
}

}  // namespace
