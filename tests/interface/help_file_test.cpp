#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "interface/commands/table.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kPrompt = "White(1): ";

// The program's answers to the lines, one for each line: the text between its prompts.
std::vector<std::string> Answers(const TempDir& folder, const std::vector<std::string>& lines) {
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  const std::string output = RunProgram(folder, input + "quit\n");
  std::vector<std::string> answers;
  std::size_t at = output.find(kPrompt);
  while (at != std::string::npos) {
    const std::size_t start = at + kPrompt.size();
    at = output.find(kPrompt, start);
    answers.push_back(output.substr(start, at == std::string::npos ? at : at - start));
  }
  answers.resize(lines.size());  // what follows "quit"
  return answers;
}

TEST(HelpFile, HasATopicForEveryCommand) {
  TempDir folder;
  folder.Write("veskar.hlp", ReadFile(SourcePath("assets/veskar.hlp")));
  std::vector<std::string> lines;
  for (const std::string_view word : CommandWords()) lines.push_back("help " + std::string(word));
  const std::vector<std::string> answers = Answers(folder, lines);
  ASSERT_EQ(answers.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& answer = answers[i];
    const std::string word = lines[i].substr(5);
    EXPECT_THAT(answer, Not(HasSubstr("Sorry"))) << lines[i];
    // A topic opens with the command's form, so the first line names the command.
    EXPECT_THAT(answer.substr(0, answer.find('\n')), HasSubstr(word)) << lines[i] << "\n" << answer;
    // Nor does it run into the next topic's header or show the line that ends it.
    EXPECT_THAT("\n" + answer, Not(HasSubstr("\n<"))) << lines[i] << "\n" << answer;
  }
}

// The topic is any word, "create" too, which elsewhere makes a book of its first word.
TEST(HelpFile, ShowsTheTopicOfAnyWord) {
  TempDir folder;
  folder.Write("veskar.hlp", ReadFile(SourcePath("assets/veskar.hlp")));
  folder.Write("games.pgn", "[Result \"1-0\"]\n\n1. e4 e5 1-0\n");
  const std::vector<std::string> answers = Answers(folder, {"help create games.pgn 60 3"});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_THAT(answers[0], HasSubstr("Builds the book file")) << answers[0];
  EXPECT_THAT(answers[0], Not(HasSubstr("parsed"))) << answers[0];
  EXPECT_FALSE(std::filesystem::exists(folder.Path("help.bin")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("help")));
}

}  // namespace
