/*
 * Carries out the typed commands that steer the opening book: its move weights, the playing mode
 * and book learning. The handlers write straight into book_settings, time_control and per_game,
 * and ModeCommand overwrites weights that BookWeightsCommand has set, so the later command wins.
 * Each one returns kDone, even when it refuses its arguments.
 */
#include "interface/commands/book.h"

#include <cmath>
#include <cstdlib>

#include "book/create.h"
#include "book/files.h"
#include "book/learn.h"
#include "book/settings.h"
#include "common/output.h"
#include "common/text.h"
#include "interface/commands/arguments.h"
#include "search/clocks.h"
#include "search/settings.h"

namespace {

void SetWeights(float frequency, float evaluation, float learned) {
  book_settings.bookw_frequency = frequency;
  book_settings.bookw_evaluation = evaluation;
  book_settings.bookw_learned = learned;
}

// Every string starts with the empty one, so an empty word has to be refused by name.
bool IsLeadingPart(const std::string& word, std::string_view whole) {
  return !word.empty() && whole.starts_with(word);
}

}  // namespace

CommandResult BookWordsCommand(const Words& words) {
  BookCommand(words);
  return CommandResult::kDone;
}

CommandResult BookWeightsCommand(const Words& words) {
  if (words.size() < 2) {
    EmitMessage(kShowGeneral, "frequency (freq)..............%4.2f\n",
                double(book_settings.bookw_frequency));
    EmitMessage(kShowGeneral, "static evaluation (eval)......%4.2f\n",
                double(book_settings.bookw_evaluation));
    EmitMessage(kShowGeneral, "learning (learn)..............%4.2f\n",
                double(book_settings.bookw_learned));
    return CommandResult::kDone;
  }
  // A weight left out is 0.
  const std::optional<double> given = words.size() < 3 ? 0.0 : DecimalArgument(words[2]);
  if (!given) return CommandResult::kDone;
  const float value = float(*given);
  // A number that fits a double can still become infinite as a float, as 1e39 does, so the test
  // follows the conversion. A weight left out is finite, so words[2] exists whenever the message
  // is printed.
  if (!std::isfinite(value)) {
    EmitMessage(kShowAlways, "ERROR.  %s is too large a weight.\n", words[2].c_str());
    return CommandResult::kDone;
  }
  const std::string& weight = words[1];
  // A name that is none of the three changes nothing and prints nothing.
  if (weight == "freq") book_settings.bookw_frequency = value;
  if (weight == "eval") book_settings.bookw_evaluation = value;
  if (weight == "learn") book_settings.bookw_learned = value;
  return CommandResult::kDone;
}

CommandResult ModeCommand(const Words& words) {
  if (words.size() > 1) {
    const std::string& mode = words[1];
    // Tournament mode leaves the book weights as they were; the other modes set all three.
    if (mode == "tournament") {
      time_control.tournament_mode = true;
      EmitMessage(kShowGeneral, "use 'settc' command if a game is restarted after Veskar\n");
      EmitMessage(kShowGeneral, "has been terminated for any reason.\n");
    } else if (mode == "match") {
      time_control.tournament_mode = false;
      SetWeights(0.2f, 0.1f, 1.0f);
    } else {
      // An unknown mode prints the usage and is then treated as normal.
      if (mode != "normal") PrintUsage("mode normal|tournament|match");
      time_control.tournament_mode = false;
      SetWeights(1.0f, 0.5f, 1.0f);
    }
  }
  EmitMessage(kShowGeneral, "%s\n",
              time_control.tournament_mode ? "tournament mode." : "normal mode.");
  return CommandResult::kDone;
}

CommandResult LearnCommand(const Words& words) {
  if (words.size() != 2) return CommandResult::kDone;
  // Tested before the number, since "clear" or a leading part such as "c" is not one.
  if (IsLeadingPart(words[1], "clear")) {
    ClearBookLearning();
    return CommandResult::kDone;
  }
  const std::optional<std::int64_t> on = NumberArgument(words[1]);
  if (!on) return CommandResult::kDone;
  // Any number but 0 turns learning on.
  per_game.learn_enabled = *on != 0;
  EmitMessage(kShowGeneral,
              per_game.learn_enabled ? "book learning enabled\n" : "book learning disabled\n");
  return CommandResult::kDone;
}
