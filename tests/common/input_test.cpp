/*
 * Checks that lines arrive whole and in order when a pipe stands in for standard input, and that
 * the board editor, fed from such a pipe, takes over its position only when closed. Descriptor 0
 * stays replaced after a test and the next test puts its own pipe there, so these tests cannot run
 * side by side in one process.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/editor.h"
#include "board/fen.h"
#include "board/game.h"
#include "common/input.h"
#include "common/settings.h"
#include "support/chess.h"

namespace {

// Standard input becomes a pipe that a thread fills with `text`, in pieces of random sizes.
class PipedInput {
 public:
  explicit PipedInput(std::string text) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    // A pipe holds a limited number of bytes, so writing megabytes here before anyone reads would
    // block for ever; hence the thread.
    writer_ = std::thread([text = std::move(text), fd = ends[1]] {
      std::mt19937 random(7);
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t piece = std::min<std::size_t>(1 + random() % 9000, text.size() - at);
        if (write(fd, text.data() + at, piece) < 0) break;
        at += piece;
      }
      // Without this the reader would wait for more instead of meeting the end of input.
      close(fd);
    });
  }
  // Returns only once the writer is done, so text that nobody reads has to fit in the pipe.
  ~PipedInput() { writer_.join(); }

 private:
  std::thread writer_;
};

std::vector<std::string> ReadAllLines() {
  std::vector<std::string> lines;
  for (std::string line; WaitInputLine(line) == InputResult::kLine;) lines.push_back(line);
  return lines;
}

TEST(InputLines, ArriveWholeAndInOrderHoweverTheyAreCut) {
  std::vector<std::string> sent;
  std::string text;
  std::mt19937 random(3);
  for (int index = 0; index < 20000; ++index) {
    sent.push_back(std::to_string(index) + std::string(random() % 300, 'x'));
    text += sent.back() + "\n";
  }
  sent.push_back("last line without a newline");
  text += sent.back();
  PipedInput input(text);
  EXPECT_EQ(ReadAllLines(), sent);
}

TEST(InputLines, RefuseAnOverlongLineWholeAndReadOnAfterIt) {
  testing::internal::CaptureStdout();
  PipedInput input("first\n" + std::string(3 * kMaxLineLength, 'y') + "\nsecond\n" +
                   std::string(kMaxLineLength, 'z') + "\n");
  // ReadAllLines stops at the first result that is not a line, so "second" also shows that the
  // refusal does not reach the caller as a result.
  EXPECT_THAT(ReadAllLines(),
              testing::ElementsAre("first", "second", std::string(kMaxLineLength, 'z')));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("line longer than"));
}

// While a search runs, a line is taken only once it is whole, and only from an interface or a
// terminal: the next lines of a piped file wait for the search to end.
TEST(InputLines, InterruptASearchOnlyWhenWholeAndAllowedTo) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  dup2(ends[0], STDIN_FILENO);
  close(ends[0]);
  const auto send = [&](const std::string& text) {
    ASSERT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
  };
  std::string line;
  send("first part");
  EXPECT_EQ(TakeInputLine(line, FileLines::kTaken), InputResult::kNothingYet);
  display_settings.xboard_mode = true;
  EXPECT_EQ(TakeInputLine(line, FileLines::kTaken), InputResult::kNothingYet);
  send(", second part\r\nnext\r\r\n");
  // A whole line is waiting by now, yet batch mode hides it.
  display_settings.batch_mode = true;
  EXPECT_FALSE(InputAvailable(FileLines::kTaken));
  display_settings.batch_mode = false;
  EXPECT_EQ(TakeInputLine(line, FileLines::kTaken), InputResult::kLine);
  EXPECT_EQ(line, "first part, second part ");
  EXPECT_EQ(TakeInputLine(line, FileLines::kTaken), InputResult::kLine);
  // Of two carriage returns the first becomes a space and the second stays.
  EXPECT_EQ(line, "next \r");
  EXPECT_EQ(TakeInputLine(line, FileLines::kTaken), InputResult::kNothingYet);
  close(ends[1]);
  EXPECT_EQ(WaitInputLine(line), InputResult::kEndOfInput);
  display_settings.xboard_mode = false;
}

// The editor's letters give the kind; the colour is the one being edited.
void EditAndExpect(const char* input, const char* fen) {
  SetGamePosition(BoardOf(kKiwipete));
  {
    PipedInput piped(input);
    BoardEditor();
  }
  EXPECT_EQ(FenText(GameBoard()), fen);
}

TEST(BoardEditor, SetsUpItsPositionWhenItIsClosed) {
  // "#" clears the men of the starting position, "c" turns to Black, so "ke8" sets a black king,
  // and "." closes the editor.
  EditAndExpect("#\nKe1\nQd1\nc\nke8\n.\n", "4k3/8/8/8/8/8/8/3QK3 w - -");
}

TEST(BoardEditor, CutOffByTheEndOfInputLeavesThePositionAsItWas) {
  EditAndExpect("#\nKe1\nQd1\nc\nke8", kKiwipete);
}

}  // namespace
