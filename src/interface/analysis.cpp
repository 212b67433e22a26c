#include "interface/analysis.h"

#include "board/game.h"
#include "board/last_search.h"
#include "board/move_text.h"
#include "common/game_state.h"
#include "common/input.h"
#include "common/output.h"
#include "common/override.h"
#include "common/settings.h"
#include "common/text.h"
#include "interface/commands/game.h"
#include "interface/commands/table.h"
#include "interface/commands/xboard.h"
#include "interface/game_flow.h"
#include "interface/speech.h"
#include "search/iteration.h"
#include "search/settings.h"
#include "search/state.h"

namespace {

void Prompt() {
  if (!display_settings.xboard_mode)
    Print("analyze.%s(%d): ", SideTitle(game_state.wtm), game_state.full_move_number.Load());
}

void AnalysePosition() {
  EmptyVariation(last_search.previous_variation);
  turn.pending_input_state = PendingInput::kNone;
  IterativeSearch({.side = game_state.wtm, .kind = SearchKind::kAnalysis});
  if (search_state.book_move_chosen) last_search.moves_since_book = 0;
}

// The line that ended the search, or the next one typed. Nothing at the end of the input.
std::optional<std::string> NextLine() {
  if (turn.LineWaiting()) return game_flow.pending_line;
  for (;;) {
    std::string line;
    const InputResult read = WaitInputLine(line);
    if (read == InputResult::kEndOfInput) return std::nullopt;
    if (read == InputResult::kEndOfFile) continue;
    EmitMessage(kShowGeneral, "%s\n", line.c_str());
    // Interfaces keep the clocks going in analysis, which means nothing here.
    if (!ContainsText(SplitArguments(line, " \t;")[0], "timeleft")) return line;
    Prompt();
  }
}

// "back" with the number of plies to take back, one if none is given.
void TakeBack(const Words& words) {
  const std::optional<std::int64_t> given = words.size() > 1 ? NumberArgument(words[1]) : 1;
  if (!given) return;
  const std::int64_t asked = *given;
  const int plies = int(std::clamp<std::int64_t>(asked, 0, 2 * game_state.full_move_number));
  for (int ply = 0; ply < plies; ++ply) {
    game_state.wtm = Opponent(game_state.wtm);
    if (game_state.wtm == kBlack) --game_state.full_move_number;
  }
  if (game_state.full_move_number < 1) {
    game_state.full_move_number = 1;
    game_state.wtm = kWhite;
  }
  ResetGameTo(game_state.full_move_number);
}

void PlayMove(MoveWord move) {
  const std::string text = MoveToText(GameBoard(), move);
  EmitMessage(kShowGeneral, "%s(%d): %s\n", SideTitle(game_state.wtm),
              game_state.full_move_number.Load(), text.c_str());
  Speak(text);
  PlayGameMove(move);
  last_search.last_mate_score = 0;
  Log("%s", DrawBoard(root_block.board_state).c_str());
}

// False when the analysis is over.
bool HandleLine(SmpBlock& block, const std::string& line) {
  const Words words = SplitArguments(line, " \t;");
  if (words.empty()) return true;
  if (words[0] == "exit") return false;
  if (MatchCommandWord("back", words[0])) {
    TakeBack(words);
    return true;
  }
  if (RunCommandLine(block, line) != CommandResult::kNotCommand) return true;
  if (const MoveWord move = ParseMoveText(GameBoard(), line, Report::kSilent)) {
    PlayMove(move);
  } else {
    Print("illegal move: %s\n", line.c_str());
  }
  return true;
}

}  // namespace

void AnalysisLoop(SmpBlock& block) {
  constexpr int kSearchDisplay = kShowTime | kShowChanges | kShowVariation;
  last_search.ponder_move = kNoMove;
  const Override analysing(activity.analysis_active, true);
  const Override swindle(search_settings.swindle_mode, false);
  if (!display_settings.xboard_mode)
    display_settings.display_mask = display_settings.display_mask | kSearchDisplay;
  Print("Analyze Mode: type \"exit\" to terminate.\n");
  for (;;) {
    // A ping that came while a command searched (a test suite, an annotation) waits for it to
    // end, as it does in the game; here the next pass is that moment.
    AnswerPendingPings();
    AnalysePosition();
    Prompt();
    const std::optional<std::string> line = NextLine();
    if (!line || !HandleLine(block, *line)) break;
  }
  Print("analyze complete.\n");
}
